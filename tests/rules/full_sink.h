#pragma once
// An output that takes `room` bytes and then refuses every write, as a full
// disk does; it counts what it was offered.

#include <algorithm>
#include <cstddef>
#include <streambuf>

class CFullSink : public std::streambuf {
 public:
  explicit CFullSink(size_t bytes) : room(bytes) {}
  size_t offered = 0;
  bool Overflowed() const { return offered > taken; }

 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override {
    offered += static_cast<size_t>(n);
    const size_t now = std::min(static_cast<size_t>(n), room);
    room -= now;
    taken += now;
    return static_cast<std::streamsize>(now);
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }

 private:
  size_t room;
  size_t taken = 0;
};
