// torvelin: the viewer in a Win32 window. The 640 x 480 surface is kept as an
// 8-bit DIB with the 16-colour palette and painted at the largest whole scale
// that fits the monitor's work area, pixel for pixel (no smoothing). The
// window procedure only paints and queues key codes; the program's waits run
// the message pump, so that whatever ends the program (a Halt) leaves from
// the program's own code, never through a window procedure.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/frontend.h"
#include "torvelin.h"
#include "frontends/viewer_cli.h"
#include "win32_keys.h"

namespace {

using platform::Key;
using platform::KeyPress;

constexpr wchar_t WINDOW_CLASS[] = L"TorvelinViewer";
constexpr DWORD STYLE = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

std::wstring wideText(std::string_view utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(std::max(n, 0)), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

bool held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

class Win32Display;
Win32Display* shown = nullptr;  // the one window's display, for its window procedure

class Win32Display : public platform::Display {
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

    bool open(std::string_view caption, std::string& why) override {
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
        if (GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi))
            work = mi.rcWork;
        else
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        RECT frame{};
        for (scale_ = 8; scale_ > 1; --scale_) {
            frame = RECT{0, 0, platform::WIDTH * scale_, platform::HEIGHT * scale_};
            AdjustWindowRect(&frame, STYLE, FALSE);
            if (frame.right - frame.left <= work.right - work.left && frame.bottom - frame.top <= work.bottom - work.top)
                break;
        }
        frame = RECT{0, 0, platform::WIDTH * scale_, platform::HEIGHT * scale_};
        AdjustWindowRect(&frame, STYLE, FALSE);
        const int w = frame.right - frame.left, h = frame.bottom - frame.top;
        const int x = work.left + std::max(0, (static_cast<int>(work.right - work.left) - w) / 2);
        const int y = work.top + std::max(0, (static_cast<int>(work.bottom - work.top) - h) / 2);
        const std::wstring title = wideText(caption);
        shown = this;
        snapshot();
        hwnd_ = CreateWindowExW(0, WINDOW_CLASS, title.c_str(), STYLE, x, y, w, h, nullptr, nullptr, instance, nullptr);
        if (!hwnd_) {
            shown = nullptr;
            why = "the window could not be created (system error " + std::to_string(GetLastError()) + ")";
            return false;
        }
        ShowWindow(hwnd_, SW_SHOWNORMAL);
        SetForegroundWindow(hwnd_);
        UpdateWindow(hwnd_);
        return true;
    }

    void close() override {
        if (!hwnd_) return;
        HWND w = hwnd_;
        hwnd_ = nullptr;
        DestroyWindow(w);
        shown = nullptr;
        UnregisterClassW(WINDOW_CLASS, GetModuleHandleW(nullptr));
    }

    void waitKey() override {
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
        }
    }

    // The system's warning sound, played without waiting for it.
    void beep() override { MessageBeep(MB_ICONWARNING); }

private:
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
            platform::pushKeys(platform::keyCodes(KeyPress{Key::Close}));
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            const bool alt = msg == WM_SYSKEYDOWN && (lp & (1 << 29));
            // Alt+F4 is the system's way to close a window: it comes back as WM_CLOSE.
            if (alt && wp == VK_F4) break;
            const std::vector<uint8_t> codes =
                win32fe::keyDownCodes(static_cast<unsigned>(wp), held(VK_SHIFT), held(VK_CONTROL), alt);
            if (codes.empty()) break;
            platform::pushKeys(codes);
            return 0;  // F10 alone would open the system menu
        }
        case WM_CHAR:
            if (self) platform::pushKeys(self->chars_.unit(static_cast<char16_t>(wp), held(VK_SHIFT)));
            return 0;
        case WM_SYSCHAR: {  // Alt with a letter or digit
            const std::vector<uint8_t> codes = win32fe::sysCharCodes(static_cast<char16_t>(wp));
            if (codes.empty()) break;  // Alt+Space opens the system menu
            platform::pushKeys(codes);
            return 0;
        }
        case WM_SYSCOMMAND:
            // Alt pressed and released alone would move the keys into the system menu.
            if ((wp & 0xFFF0) == SC_KEYMENU && lp == 0) return 0;
            break;
        default:
            break;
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
};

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
    HANDLE messages = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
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
    // The arguments as the system holds them (UTF-16), not in the code page.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::filesystem::path> args;
    for (int i = 1; wide && i < count; ++i) args.emplace_back(wide[i]);
    if (wide) LocalFree(wide);
    if (const int status = viewercli::arguments(args); status >= 0) return status;
    Win32Display display;
    return platform::runProgram(display, torvelin::HOOFDPROGRAMMA);
}
