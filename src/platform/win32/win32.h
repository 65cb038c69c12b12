#pragma once
// The desktop's headers for the Win32 backend, with the macros that share a
// name with the kit's own taken back (PostMessage, DrawText, PlaySound,
// E_FAIL, SIZE_MINIMIZED, SC_CLOSE, ...): the kit's names then mean the
// same before and after this file, and where both have a value it is the
// same number. Include it first.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>
#include <objbase.h>
#include <wincodec.h>

#undef CreateFont
#undef CreateWindow
#undef DispatchMessage
#undef DrawText
#undef PeekMessage
#undef PlaySound
#undef PostMessage

#undef E_FAIL
#undef E_INVALIDARG
#undef E_OUTOFMEMORY

#undef SIZE_RESTORED
#undef SIZE_MINIMIZED
#undef SIZE_MAXIMIZED
#undef SIZE_MAXHIDE

#undef SC_SIZE
#undef SC_MOVE
#undef SC_MINIMIZE
#undef SC_MAXIMIZE
#undef SC_CLOSE
#undef SC_KEYMENU
#undef SC_MONITORPOWER
