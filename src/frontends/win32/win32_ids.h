// The identifiers of the viewer's own resources (torvelin.rc) and their
// controls, for the resource compiler and the C++ code alike.
#pragma once

#define IDD_GO_TO_DATE 200
#define IDC_DATE_EDIT 100
#define IDC_DATE_SCREEN 101
#define IDC_DATE_LABEL 102
