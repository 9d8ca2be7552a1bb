// torvelin: the viewer in a Win32 window. The 640 x 480 surface is kept as an
// 8-bit DIB with the 16-colour palette and painted at the largest whole scale
// that fits the monitor's work area, pixel for pixel (no smoothing). The
// window procedure only paints and queues key codes; the program's waits run
// the message pump, so that whatever ends the program (a Halt) leaves from
// the program's own code, never through a window procedure.
#include <windows.h>
#include <commdlg.h>
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "output/png_encode.h"
#include "UNTLYSI0.h"
#include "frontends/route/pointer.h"
#include "frontends/share/share.h"
#include "output/outfile.h"
#include "platform/frontend.h"
#include "platform/utf16.h"
#include "torvelin.h"
#include "version.h"
#include "frontends/viewer_cli.h"
#include "frontends/viewer_window.h"
#include "win32_ids.h"
#include "win32_keys.h"

namespace {

using platform::Key;
using platform::KeyPress;

constexpr wchar_t WINDOW_CLASS[] = L"TorvelinViewer";
constexpr DWORD STYLE = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

using platform::win32::wide;

std::wstring wideText(std::string_view utf8) { return wide(utf8); }

bool held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// A text the system wrote, ended by its NUL.
std::string utf8(const wchar_t* w) { return platform::win32::narrow(std::wstring_view(w)); }

// The entries the viewer adds to its window's system menu.
constexpr UINT GO_TO_DATE = 0x0100, END_VIEWER = 0x0110, COPY_PICTURE = 0x0120, COPY_DAYS = 0x0130,
               SAVE_PICTURE = 0x0140, OPEN_FILE = 0x0150, ABOUT = 0x0160;

// A text of the user's locale settings (LOCALE_SDECIMAL, LOCALE_SSHORTDATE,
// ...), their own changes included; "" when there is none.
std::wstring localeText(LCTYPE what) {
    wchar_t b[100] = {};
    return GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, what, b, 100) > 0 ? std::wstring(b) : std::wstring();
}

// The file's own name, without its folder.
std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
// Its folder, "" for a name without one.
std::wstring folderOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::wstring() : wideText(path.substr(0, slash));
}

// The window's title: the file open, then the program's caption.
std::wstring title(std::string_view caption) {
    return wideText(baseName(UNTLYSI0::NAAM()) + " \u2014 " + std::string(caption));
}
// Set for the run of the program as a child of itself whose stderr is shown
// in a message box when it ends (runKeepingMessages).
constexpr char MESSAGES_BOXED[] = "TORVELIN_MESSAGES_BOXED";

class Win32Display;
Win32Display* shown = nullptr;  // the one window's display, for its window procedure

class Win32Display : public viewerwindow::Display {
public:
    Win32Display() {
        bmi_.header.biSize = sizeof(BITMAPINFOHEADER);
        bmi_.header.biWidth = platform::WIDTH;
        bmi_.header.biHeight = -platform::HEIGHT;  // rows top down
        bmi_.header.biPlanes = 1;
        bmi_.header.biBitCount = 8;
        bmi_.header.biCompression = BI_RGB;
        bmi_.header.biClrUsed = 16;
        for (int i = 0; i < 16; ++i) {
            const platform::Rgb& c = platform::PALETTE[i];
            bmi_.colours[i] = RGBQUAD{c.b, c.g, c.r, 0};
        }
    }

    // What is wrong with the file, in a message box before its first screen:
    // OK goes on to show it as it is, Cancel leaves it. The same line goes to
    // stderr, unless what comes there is shown in a box at the end anyway
    // (started with no stderr of its own, see runKeepingMessages).
    bool goOn(const share::Warning& w) override {
        if (!std::getenv(MESSAGES_BOXED)) {
            std::fprintf(stderr, "torvelin: %s\n", w.text.c_str());
            std::fflush(stderr);
        }
        const std::string text = w.text + "\n\nOK shows the file as it is; Cancel " +
                                 (hwnd_ ? "keeps the file shown now." : "ends the viewer.");
        return MessageBoxW(hwnd_, wideText(text).c_str(), L"torvelin",
                           MB_OKCANCEL | MB_ICONWARNING | MB_SETFOREGROUND) == IDOK;
    }

    bool open(std::string_view caption, std::string& why) override {
        if (hwnd_) {  // started afresh on a dropped or opened file: the window stays, named for it
            reopened();
            SetWindowTextW(hwnd_, title(caption).c_str());
            return true;
        }
        HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = procedure;
        wc.hInstance = instance;
        // The program's own icon (resource 1), in the caption and the taskbar.
        wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
        wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
        if (!wc.hIcon) wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.hbrBackground = nullptr;  // every pixel of the client area is painted
        wc.lpszClassName = WINDOW_CLASS;
        if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            why = "the window class could not be registered";
            return false;
        }
        // The largest whole scale whose window, frame included, fits the work area.
        RECT work{0, 0, 640, 480};
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        if (GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi)) work = mi.rcWork;
        else SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        RECT frame{};
        for (scale_ = 8; scale_ > 1; --scale_) {
            frame = RECT{0, 0, platform::WIDTH * scale_, platform::HEIGHT * scale_};
            AdjustWindowRect(&frame, STYLE, FALSE);
            if (frame.right - frame.left <= work.right - work.left &&
                frame.bottom - frame.top <= work.bottom - work.top)
                break;
        }
        frame = RECT{0, 0, platform::WIDTH * scale_, platform::HEIGHT * scale_};
        AdjustWindowRect(&frame, STYLE, FALSE);
        const int w = frame.right - frame.left, h = frame.bottom - frame.top;
        const int x = work.left + std::max(0, (static_cast<int>(work.right - work.left) - w) / 2);
        const int y = work.top + std::max(0, (static_cast<int>(work.bottom - work.top) - h) / 2);
        shown = this;
        snapshot();
        hwnd_ = CreateWindowExW(0, WINDOW_CLASS, title(caption).c_str(), STYLE, x, y, w, h, nullptr, nullptr, instance,
                                nullptr);
        if (!hwnd_) {
            shown = nullptr;
            why = "the window could not be created (system error " + std::to_string(GetLastError()) + ")";
            return false;
        }
        // The system menu (the window's icon, Alt+Space): another file, a day
        // to go to, the screen taken away, what the program is, and the end of
        // the viewer at once.
        if (HMENU menu = GetSystemMenu(hwnd_, FALSE)) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            AppendMenuW(menu, MF_STRING, OPEN_FILE, L"&Open\u2026");
            AppendMenuW(menu, MF_STRING, GO_TO_DATE, L"&Go to date\u2026");
            AppendMenuW(menu, MF_STRING, COPY_PICTURE, L"Copy &picture");
            AppendMenuW(menu, MF_STRING, COPY_DAYS, L"Copy &days as text");
            AppendMenuW(menu, MF_STRING, SAVE_PICTURE, L"Sa&ve picture\u2026");
            AppendMenuW(menu, MF_STRING, ABOUT, L"&About torvelin");
            AppendMenuW(menu, MF_STRING, END_VIEWER, L"&End torvelin");
        }
        DragAcceptFiles(hwnd_, TRUE);
        ShowWindow(hwnd_, SW_SHOWNORMAL);
        SetForegroundWindow(hwnd_);
        UpdateWindow(hwnd_);
        return true;
    }

    void close() override {
        typist_.clear();
        if (!hwnd_ || restarting()) return;
        HWND w = hwnd_;
        hwnd_ = nullptr;
        DestroyWindow(w);
        shown = nullptr;
        UnregisterClassW(WINDOW_CLASS, GetModuleHandleW(nullptr));
    }

    // Keys planned by a click, the wheel or a day are typed one a wait
    // without painting the frames between; the last one shows.
    void waitKey() override {
        if (typist_.deliver()) return;
        snapshot();
        if (hwnd_) {
            InvalidateRect(hwnd_, nullptr, FALSE);
            UpdateWindow(hwnd_);
        }
        MSG msg;
        while (!platform::keyQueued()) {
            const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
            if (got == 0 || got == -1) throw platform::Halt{0, platform::HaltReason::Stopped};
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            ended();
            if (!platform::keyQueued() && typist_.deliver()) break;
        }
    }

    void poll() override {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            ended();
        }
    }

    // The system's warning sound, played without waiting for it.
    void beep() override { MessageBeep(MB_ICONWARNING); }

private:
    // "End torvelin" or a dropped file ends the run here, in the program's
    // own code, never in the window procedure.
    void ended() {
        if (endNow_) throw platform::Halt{0, platform::HaltReason::Stopped};
        if (dropPending()) throw platform::Halt{0, platform::HaltReason::Stopped};
    }

    void key(const std::vector<uint8_t>& codes) { typist_.key(codes); }

    void released(int x, int y) {
        if (!pressed_) return;
        pressed_ = false;
        ReleaseCapture();
        RECT rc{};
        GetClientRect(hwnd_, &rc);
        typist_.pointer(route::Pointer::stroke(rc.right, rc.bottom, downX_, downY_, x, y));
    }
    // A notch of the wheel: 23 days on (forward) or back.
    void step(bool forward) { typist_.pointer(route::Pointer::wheel(forward ? 1 : -1)); }

    void dropped(HDROP drop) {
        const UINT n = DragQueryFileW(drop, 0, nullptr, 0);
        std::wstring name(n + 1, L'\0');
        DragQueryFileW(drop, 0, name.data(), n + 1);
        DragFinish(drop);
        startOn(utf8(name.c_str()));
    }

    // The viewer starts afresh on `file` (once the window procedure has
    // returned), or says why not and stays as it is.
    void startOn(const std::string& file) {
        std::string why;
        if (acceptDrop(file, why) || why.empty()) return;
        MessageBoxW(hwnd_, wideText(why).c_str(), L"torvelin", MB_OK | MB_ICONWARNING);
    }

    // The system's file dialog owned by the window: FILTER's first entry,
    // the name typed into `name` (its whole size), starting in `folder` ("":
    // the system's choice); the strings must outlive the dialog.
    OPENFILENAMEW fileDialog(const wchar_t* filter, std::wstring& name, const std::wstring& folder,
                             const wchar_t* title) const {
        OPENFILENAMEW of{};
        of.lStructSize = sizeof of;
        of.hwndOwner = hwnd_;
        of.lpstrFilter = filter;
        of.nFilterIndex = 1;
        of.lpstrFile = name.data();
        of.nMaxFile = static_cast<DWORD>(name.size());
        of.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
        of.lpstrTitle = title;
        return of;
    }

    // "Open…": an observation file chosen in the system's dialog, from the
    // folder of the file shown; the viewer starts afresh on it, as on a
    // dropped file.
    void openFile() {
        std::wstring name(MAX_PATH * 4, L'\0');
        const std::wstring folder = folderOf(UNTLYSI0::NAAM());
        static const wchar_t FILTER[] = L"Observation files (*.VSs)\0*.VSs\0All files\0*.*\0";
        OPENFILENAMEW of = fileDialog(FILTER, name, folder, L"Open an observation file");
        of.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
        if (GetOpenFileNameW(&of)) startOn(utf8(name.c_str()));
    }

    // "About torvelin": the version, the licence and where the README is.
    void about() {
        wchar_t exe[MAX_PATH * 4] = {};
        const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH * 4);
        std::string folder = n > 0 && n < MAX_PATH * 4 ? utf8(exe) : std::string();
        const size_t slash = folder.find_last_of("\\/");
        folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
        const std::string text = "torvelin " TORVELIN_VERSION
                                 "\n\nThe daily record of the lysimeter station Zelvantor, 1941\u20131961, on its "
                                 "screens.\n\nFree software under the MIT licence: " +
                                 folder + "\\LICENSE.txt\n\nHow to use it: " + folder + "\\README.txt";
        MessageBoxW(hwnd_, wideText(text).c_str(), L"About torvelin", MB_OK | MB_ICONINFORMATION);
    }

    // "Go to date…": a day and a screen asked in a small dialog; a day that
    // does not work is said with the nearest that does, and nothing moves.
    void goToDate() {
        const platform::Standing at = platform::standing();
        if (at.place == platform::Place::None) return;
        std::vector<route::Press> keys;
        if (runDateDialog(at, keys)) typist_.plan([keys](const platform::Standing&) { return keys; });
    }

    bool runDateDialog(const platform::Standing& at, std::vector<route::Press>& keys);

    // ---- taking the screen away: the clipboard and a PNG file ---------------
    void tell(const std::string& why) {
        MessageBoxW(hwnd_, wideText(why).c_str(), L"torvelin", MB_OK | MB_ICONWARNING);
    }

    // Puts `bytes` on the clipboard as `format`; false when the clipboard cannot be had.
    bool clip(UINT format, const void* bytes, size_t n) {
        if (!OpenClipboard(hwnd_)) return false;
        EmptyClipboard();
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, n);
        bool ok = false;
        if (mem) {
            if (void* p = GlobalLock(mem)) {
                std::memcpy(p, bytes, n);
                GlobalUnlock(mem);
                ok = SetClipboardData(format, mem) != nullptr;
            }
            if (!ok) GlobalFree(mem);
        }
        CloseClipboard();
        return ok;
    }

    // "Copy picture": the frame as a 16-colour DIB, rows bottom up.
    void copyPicture() {
        std::vector<uint8_t> dib(sizeof bmi_ + bits_.size());
        auto head = bmi_;
        head.header.biHeight = platform::HEIGHT;
        head.header.biSizeImage = static_cast<DWORD>(bits_.size());
        std::memcpy(dib.data(), &head, sizeof head);
        const platform::Pixels& pix = platform::pixels();
        for (int y = 0; y < platform::HEIGHT; ++y)
            std::memcpy(dib.data() + sizeof head + static_cast<size_t>(platform::HEIGHT - 1 - y) * platform::WIDTH,
                        pix[static_cast<size_t>(y)].data(), platform::WIDTH);
        if (!clip(CF_DIB, dib.data(), dib.size())) tell("The picture could not be put on the clipboard.");
    }

    // How a spreadsheet of the user's language reads pasted days: the share
    // layer's rule, with the decimal of the user's locale settings.
    static share::Separators copySeparators() {
        const std::wstring decimal = localeText(LOCALE_SDECIMAL);
        return share::spreadsheet(decimal == L"," ? ',' : '.');
    }

    // "Copy days as text": torvelin-data csv's header (the units in it) and
    // rows of the days on the screen, for a spreadsheet in the user's language.
    void copyDays() {
        std::string why;
        const std::string text = share::daysText(platform::standing(), UNTLYSI0::NAAM(), copySeparators(), true, why);
        if (text.empty()) {
            tell(why);
            return;
        }
        const std::wstring w = wideText(text);
        if (!clip(CF_UNICODETEXT, w.c_str(), (w.size() + 1) * sizeof(wchar_t)))
            tell("The days could not be put on the clipboard.");
    }

    // "Save picture…": the frame as torvelin-snap writes it (scale 1 or 2),
    // under torvelin-snap's name for the screen and day, in the user's
    // Pictures folder (the dialog's own choice when there is none).
    void savePicture() {
        std::wstring name = wideText(share::pictureName(platform::standing()));
        name.resize(std::max<size_t>(name.size() + 1, MAX_PATH * 4), L'\0');
        std::wstring folder;
        PWSTR pictures = nullptr;
        if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_CREATE, nullptr, &pictures)) && pictures)
            folder = pictures;
        CoTaskMemFree(pictures);
        static const wchar_t FILTER[] =
            L"PNG picture, 640 \u00d7 480\0*.png\0"
            L"PNG picture, 1280 \u00d7 960 (each pixel 2 \u00d7 2)\0*.png\0";
        OPENFILENAMEW of = fileDialog(FILTER, name, folder, L"Save picture");
        of.lpstrDefExt = L"png";
        of.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
        if (!GetSaveFileNameW(&of)) return;
        const std::string path = utf8(name.c_str());
        // The observation file itself, by whatever name leads to it (other
        // letter case, ".\", its short 8.3 name, a link): never written over.
        if (platform::samePlace(path, UNTLYSI0::NAAM())) {
            tell("The picture was not saved: " + path +
                 " is the observation file torvelin is showing, which is never written over. Choose another name.");
            return;
        }
        const std::string png = platform::encodePng(platform::pixels(), of.nFilterIndex == 2 ? 2 : 1);
        platform::OutFile out;
        std::string why;
        if (!out.open(path, platform::OutFile::Mode::Given, why) || !out.write(png) || !out.commit(why))
            tell("The picture could not be saved as " + path + ": " + (why.empty() ? out.error() : why));
    }

    // The surface as the program shows it now; what WM_PAINT paints until the next wait.
    void snapshot() { std::memcpy(bits_.data(), platform::pixels().data(), bits_.size()); }

    void paint(HWND hwnd) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, 0, 0, platform::WIDTH * scale_, platform::HEIGHT * scale_, 0, 0, platform::WIDTH,
                      platform::HEIGHT, bits_.data(), reinterpret_cast<const BITMAPINFO*>(&bmi_), DIB_RGB_COLORS,
                      SRCCOPY);
        EndPaint(hwnd, &ps);
    }

    static LRESULT CALLBACK procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        Win32Display* self = shown;
        switch (msg) {
        case WM_PAINT:
            if (self) {
                self->paint(hwnd);
                return 0;
            }
            break;
        case WM_ERASEBKGND: return 1;
        case WM_CLOSE:  // the close button, Alt+F4, the system menu: a key; the window stays
            if (self) self->key(platform::keyCodes(KeyPress{Key::Close}));
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            const bool alt = msg == WM_SYSKEYDOWN && (lp & (1 << 29));
            // Alt+F4 is the system's way to close a window: it comes back as WM_CLOSE.
            if (alt && wp == VK_F4) break;
            const std::vector<uint8_t> codes =
                win32fe::keyDownCodes(static_cast<unsigned>(wp), held(VK_SHIFT), held(VK_CONTROL), alt);
            if (codes.empty()) break;
            if (self) self->key(codes);
            return 0;  // F10 alone would open the system menu
        }
        case WM_CHAR:
            if (self) self->key(self->chars_.unit(static_cast<char16_t>(wp), held(VK_SHIFT)));
            return 0;
        case WM_SYSCHAR: {  // Alt with a letter or digit
            const std::vector<uint8_t> codes = win32fe::sysCharCodes(static_cast<char16_t>(wp));
            if (codes.empty()) break;  // Alt+Space opens the system menu
            if (self) self->key(codes);
            return 0;
        }
        case WM_SYSCOMMAND:
            // Alt pressed and released alone would move the keys into the system menu.
            if ((wp & 0xFFF0) == SC_KEYMENU && lp == 0) return 0;
            if (!self) break;
            switch (wp & 0xFFF0) {
            case GO_TO_DATE: self->goToDate(); return 0;
            case OPEN_FILE: self->openFile(); return 0;
            case ABOUT: self->about(); return 0;
            case COPY_PICTURE: self->copyPicture(); return 0;
            case COPY_DAYS: self->copyDays(); return 0;
            case SAVE_PICTURE: self->savePicture(); return 0;
            case END_VIEWER:
                self->endNow_ = true;
                PostMessageW(hwnd, WM_NULL, 0, 0);
                return 0;
            default: break;
            }
            break;
        case WM_LBUTTONDOWN:
            if (self) {
                self->pressed_ = true;
                self->downX_ = static_cast<short>(LOWORD(lp));
                self->downY_ = static_cast<short>(HIWORD(lp));
                SetCapture(hwnd);
            }
            return 0;
        case WM_LBUTTONUP:
            if (self) self->released(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
            return 0;
        case WM_MOUSEWHEEL:
            if (self) {
                self->wheel_ += GET_WHEEL_DELTA_WPARAM(wp);
                for (int n = 0; n < 10 && (self->wheel_ >= WHEEL_DELTA || self->wheel_ <= -WHEEL_DELTA); ++n) {
                    // Turned towards the user (negative): on in time.
                    self->step(self->wheel_ < 0);
                    self->wheel_ += self->wheel_ < 0 ? WHEEL_DELTA : -WHEEL_DELTA;
                }
            }
            return 0;
        case WM_DROPFILES:
            if (self) self->dropped(reinterpret_cast<HDROP>(wp));
            return 0;
        default: break;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }

    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[16];
    } bmi_{};
    std::vector<uint8_t> bits_ = std::vector<uint8_t>(static_cast<size_t>(platform::WIDTH) * platform::HEIGHT);
    HWND hwnd_ = nullptr;
    int scale_ = 1;
    win32fe::CharReader chars_;
    bool pressed_ = false, endNow_ = false;
    int downX_ = 0, downY_ = 0, wheel_ = 0;
};

// ---- the "Go to date…" dialog (torvelin.rc) ------------------------------------

struct DateDialog {
    platform::Standing at;
    std::vector<route::Press>* keys;
    std::string pattern;  // the user's short date format, "d-M-yyyy"
};

// The day typed, as YYYY-MM-DD: written so, or in the user's short date
// format; "" when it is neither.
std::string typedDay(const std::string& text, const std::string& pattern) {
    long z = 0;
    if (route::parseIso(text, z)) return text;
    return win32fe::localDay(text, pattern);
}

INT_PTR CALLBACK dateProcedure(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    static const wchar_t* const SCREENS[6] = {L"this screen", L"listing",     L"operation",
                                              L"balance",     L"piezometers", L"wells"};
    auto* d = reinterpret_cast<DateDialog*>(GetWindowLongPtrW(dlg, DWLP_USER));
    // Why the day typed was refused, in a box; then the text typed, selected
    // for typing over.
    auto refuse = [dlg](const std::string& why) {
        MessageBoxW(dlg, wideText(why).c_str(), L"torvelin", MB_OK | MB_ICONINFORMATION);
        HWND edit = GetDlgItem(dlg, IDC_DATE_EDIT);
        SendMessageW(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
        SendMessageW(edit, EM_SETSEL, 0, -1);
    };
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(dlg, DWLP_USER, lp);
        d = reinterpret_cast<DateDialog*>(lp);
        // The label names the user's own format beside the ISO one.
        const std::string words = win32fe::patternWords(d->pattern);
        const std::string label =
            "&Day (YYYY-MM-DD" + (words.empty() || words == "YYYY-MM-DD" ? std::string() : " or " + words) + "):";
        SetDlgItemTextW(dlg, IDC_DATE_LABEL, wideText(label).c_str());
        HWND combo = GetDlgItem(dlg, IDC_DATE_SCREEN);
        for (const wchar_t* s : SCREENS) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        // The current day to start from, as YYYY-MM-DD.
        long day = 0;
        if (d->at.dated && route::fieldDay(d->at.date, day))
            SetDlgItemTextW(dlg, IDC_DATE_EDIT, wideText(route::iso(day)).c_str());
        SendDlgItemMessageW(dlg, IDC_DATE_EDIT, EM_SETSEL, 0, -1);
        SetFocus(GetDlgItem(dlg, IDC_DATE_EDIT));
        return FALSE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            wchar_t text[64] = {};
            GetDlgItemTextW(dlg, IDC_DATE_EDIT, text, 63);
            const LRESULT pick = SendDlgItemMessageW(dlg, IDC_DATE_SCREEN, CB_GETCURSEL, 0, 0);
            route::Jump j;
            const std::string typed = utf8(text);
            j.date = typedDay(typed, d->pattern);
            if (j.date.empty()) {
                const std::string words = win32fe::patternWords(d->pattern);
                refuse("'" + typed + "' is not a day: type it as YYYY-MM-DD" +
                       (words.empty() || words == "YYYY-MM-DD" ? std::string() : " or " + words) + ".");
                return TRUE;
            }
            if (pick > 0 && pick < 6) j.screen = utf8(SCREENS[pick]);
            std::string why;
            if (!route::planJump(d->at, UNTLYSI0::NAAM(), j, *d->keys, why)) {
                refuse(why);
                return TRUE;
            }
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        break;
    default: break;
    }
    return FALSE;
}

bool Win32Display::runDateDialog(const platform::Standing& at, std::vector<route::Press>& keys) {
    DateDialog d{at, &keys, platform::win32::narrow(localeText(LOCALE_SSHORTDATE))};
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_GO_TO_DATE), hwnd_, dateProcedure,
                           reinterpret_cast<LPARAM>(&d)) == IDOK;
}

bool hasStderr() {
    HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

// Started from a console without stderr of its own (a GUI program is given
// none): the program's messages go to that console.
bool consoleStderr() {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    return std::freopen("CONOUT$", "w", stderr) != nullptr;
}

// A program started with no stderr at all (double-clicked) runs once more as
// a child of itself, whose stderr is a temporary file; what the program says
// there (a file it cannot read, say) is then shown in a message box, and the
// status is the child's. False when the child cannot be started.
bool runKeepingMessages(int& status) {
    wchar_t folder[MAX_PATH + 1], path[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH || !GetTempFileNameW(folder, L"tvl", 0, path)) return false;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE messages =
        CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (messages == INVALID_HANDLE_VALUE) {
        DeleteFileW(path);
        return false;
    }
    STARTUPINFOW si{};
    GetStartupInfoW(&si);  // the window as the program was asked to show it
    si.cb = sizeof si;
    si.dwFlags = (si.dwFlags & STARTF_USESHOWWINDOW) | STARTF_USESTDHANDLES;
    si.hStdInput = nullptr;
    si.hStdOutput = messages;
    si.hStdError = messages;
    si.lpReserved = nullptr;
    si.cbReserved2 = 0;
    si.lpReserved2 = nullptr;
    PROCESS_INFORMATION pi{};
    std::wstring commandLine = GetCommandLineW();
    SetEnvironmentVariableA(MESSAGES_BOXED, "1");
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(messages);
        return false;
    }
    CloseHandle(pi.hThread);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    status = static_cast<int>(code);
    std::string text;
    char buf[4096];
    DWORD got = 0;
    SetFilePointer(messages, 0, nullptr, FILE_BEGIN);
    while (ReadFile(messages, buf, sizeof buf, &got, nullptr) && got > 0) text.append(buf, got);
    CloseHandle(messages);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!text.empty()) MessageBoxW(nullptr, wideText(text).c_str(), L"torvelin", MB_OK | MB_ICONERROR);
    return true;
}

}  // namespace

int main() {
    // Pixels stay pixels on a screen scaled by the system.
    SetProcessDPIAware();
    if (!hasStderr() && !consoleStderr()) {
        int status = 1;
        if (runKeepingMessages(status)) return status;
    }
    // The arguments as the system has them (UTF-16), for names in any script.
    std::vector<std::string> args;
    int n = 0;
    if (LPWSTR* w = CommandLineToArgvW(GetCommandLineW(), &n)) {
        for (int i = 1; i < n; ++i) args.push_back(utf8(w[i]));
        LocalFree(w);
    }
    viewercli::Args a;
    if (const int status = viewercli::parse(args, a); status >= 0) return status;
    viewerwindow::Start start;
    if (!viewercli::prepare(a, start)) return 2;
    platform::setMissingFileAdvice(std::string("start torvelin.exe in the folder that holds ") + UNTLYSI0::FILENAAM +
                                   ", or drop an observation file on torvelin.exe");
    Win32Display display;
    return viewerwindow::run(display, a.file, start);
}
