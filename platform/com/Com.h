#pragma once

#include "platform/com/Unknown.h"

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

// Per thread, as the platform has it. CoCreateInstance fails with
// CO_E_NOTINITIALIZED on a thread that has not called CoInitialize.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();

// Finds HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32 (its default value is
// the shared library's path), loads the library, asks its exported
// DllGetClassObject for the class factory and creates the object.
HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, void** ppv);

// The export every in-process server provides.
extern "C" using DllGetClassObjectFn = HRESULT(*)(REFCLSID rclsid, REFIID riid, void** ppv);
