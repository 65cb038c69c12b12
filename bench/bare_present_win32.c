/* The floor of the Windows program's comparisons: a bare Win32 program that
   paints a 640x480 picture, changed every frame, into a 1280x960 client area
   with StretchDIBits (nearest pixels, as the game's window does) at 40 frames
   per second for the given number of seconds. Build:
   x86_64-w64-mingw32-gcc -O2 bare_present_win32.c -o bare_present.exe -mwindows */
#include <stdlib.h>
#include <windows.h>

static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(w, m, wp, lp);
}

int WINAPI WinMain(HINSTANCE inst, HINSTANCE prev, LPSTR cmd, int show) {
  (void)prev;
  (void)show;
  const int seconds = cmd && *cmd ? atoi(cmd) : 10;
  WNDCLASSW wc = {0};
  wc.lpfnWndProc = Proc;
  wc.hInstance = inst;
  wc.hCursor = LoadCursor(NULL, IDC_ARROW);
  wc.lpszClassName = L"BarePresent";
  RegisterClassW(&wc);
  RECT outer = {0, 0, 1280, 960};
  AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
  HWND w = CreateWindowW(L"BarePresent", L"BARE 640x480", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT,
                         CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top, NULL, NULL, inst, NULL);
  if (!w) return 1;
  static DWORD px[640 * 480];
  BITMAPINFO info = {0};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 640;
  info.bmiHeader.biHeight = -480;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const DWORD start = GetTickCount();
  DWORD next = start;
  for (DWORD frame = 0; GetTickCount() - start < (DWORD)seconds * 1000; frame++) {
    MSG msg;
    while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return 0;
      DispatchMessageW(&msg);
    }
    for (int i = 0; i < 640 * 480; i += 97) px[i] = frame * 2654435761u;
    HDC dc = GetDC(w);
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, 0, 0, 1280, 960, 0, 0, 640, 480, px, &info, DIB_RGB_COLORS, SRCCOPY);
    ReleaseDC(w, dc);
    next += 25;
    const DWORD now = GetTickCount();
    if ((LONG)(next - now) > 0) Sleep(next - now);
  }
  return 0;
}
