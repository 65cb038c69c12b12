// PNG decoding through the Windows Imaging Component.
#include "platform/win32/win32.h"

#include <cstdio>

#include "shell/platform.h"

namespace {

// Releases a COM object at the end of a scope.
template <typename T>
struct Held {
  T* p = nullptr;
  ~Held() {
    if (p) p->Release();
  }
  T** operator&() { return &p; }
  T* operator->() const { return p; }
};

// COM for the calling thread, for as long as the decode runs. A thread that
// has COM already in another mode keeps it; WIC works in either.
struct ComForThisThread {
  HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  ~ComForThisThread() {
    if (SUCCEEDED(result)) CoUninitialize();
  }
};

bool Fail(std::string& why, const char* what, HRESULT result) {
  char text[96];
  snprintf(text, sizeof text, "%s (0x%08lx)", what, static_cast<unsigned long>(result));
  why = text;
  return false;
}

}  // namespace

bool DecodePicture(const uint8_t* data, size_t size, DecodedPicture& out, std::string& why) {
  out = DecodedPicture{};
  if (data == nullptr || size == 0 || size > size_t(UINT32_MAX)) {
    why = "empty";
    return false;
  }
  ComForThisThread com;
  Held<IWICImagingFactory> factory;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory));
  if (FAILED(hr)) return Fail(why, "no imaging component", hr);
  Held<IWICStream> stream;
  hr = factory->CreateStream(&stream);
  if (SUCCEEDED(hr)) hr = stream->InitializeFromMemory(const_cast<BYTE*>(data), DWORD(size));
  if (FAILED(hr)) return Fail(why, "cannot read the bytes", hr);
  GUID png = GUID_ContainerFormatPng;
  Held<IWICBitmapDecoder> decoder;
  hr = factory->CreateDecoder(png, nullptr, &decoder);
  if (SUCCEEDED(hr)) hr = decoder->Initialize(stream.p, WICDecodeMetadataCacheOnDemand);
  if (FAILED(hr)) return Fail(why, "not a PNG picture", hr);
  Held<IWICBitmapFrameDecode> frame;
  hr = decoder->GetFrame(0, &frame);
  UINT width = 0, height = 0;
  if (SUCCEEDED(hr)) hr = frame->GetSize(&width, &height);
  if (FAILED(hr) || width == 0 || height == 0 || width > 16384 || height > 16384)
    return Fail(why, "damaged picture", hr);
  // Straight (not premultiplied) alpha, so every colour comes out as stored.
  Held<IWICFormatConverter> converter;
  hr = factory->CreateFormatConverter(&converter);
  if (SUCCEEDED(hr))
    hr = converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                               WICBitmapPaletteTypeCustom);
  std::vector<uint32_t> pixels(size_t(width) * height);
  if (SUCCEEDED(hr))
    hr = converter->CopyPixels(nullptr, width * 4, UINT(pixels.size() * 4), reinterpret_cast<BYTE*>(pixels.data()));
  if (FAILED(hr)) return Fail(why, "damaged picture", hr);
  // BGRA in memory is 0xAARRGGBB as a number: drop the alpha.
  for (uint32_t& p : pixels) p &= 0x00FFFFFFu;
  out.width = int(width);
  out.height = int(height);
  out.pixels = std::move(pixels);
  return true;
}
