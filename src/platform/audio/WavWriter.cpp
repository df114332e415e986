/*
 * Streams float samples to disk as 16-bit PCM behind a 44-byte header. The constructor writes that
 * header with zero lengths to hold its place, write appends samples and counts them, and finish
 * goes back to put in the real lengths. Once a step fails, ok_ stays false and later writes do
 * nothing.
 */
#include "platform/audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace patrol {

namespace {

// Lowest byte first on every machine: 0x0102 in 2 bytes becomes 02 01.
void le(std::vector<char>& b, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

WavWriter::WavWriter(const std::string& file, int rate, int channels)
    : out_(file, std::ios::binary | std::ios::trunc), rate_(rate), channels_(channels) {
  ok_ = static_cast<bool>(out_);
  if (ok_) header();
}

WavWriter::~WavWriter() {
  finish();
}

void WavWriter::header() {
  // Sizes are over 4 GiB only after some 6 hours of stereo; they saturate there.
  const std::uint64_t data = samples_ * 2;
  // The RIFF size also counts the 36 header bytes after it, so the cap keeps 36 + size within 32
  // bits.
  const auto size = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(data, std::numeric_limits<std::uint32_t>::max() - 36));
  std::vector<char> h;
  h.insert(h.end(), {'R', 'I', 'F', 'F'});
  le(h, 36 + size, 4);
  h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  le(h, 16, 4);
  le(h, 1, 2);  // PCM
  le(h, static_cast<std::uint32_t>(channels_), 2);
  le(h, static_cast<std::uint32_t>(rate_), 4);
  le(h, static_cast<std::uint32_t>(rate_ * channels_ * 2), 4);
  le(h, static_cast<std::uint32_t>(channels_ * 2), 2);
  le(h, 16, 2);
  h.insert(h.end(), {'d', 'a', 't', 'a'});
  le(h, size, 4);
  // The second call overwrites the first header in place.
  out_.seekp(0);
  out_.write(h.data(), static_cast<std::streamsize>(h.size()));
}

void WavWriter::write(const std::vector<float>& samples) {
  if (!ok_ || finished_) return;
  std::vector<char> bytes;
  bytes.reserve(samples.size() * 2);
  for (float x : samples) {
    auto v = static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
    auto u = static_cast<std::uint16_t>(v);
    bytes.push_back(static_cast<char>(u & 0xff));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  samples_ += samples.size();
  if (!out_) ok_ = false;
}

bool WavWriter::finish() {
  if (finished_) return ok_;
  // Set before the work, so the destructor's call after an explicit finish changes nothing.
  finished_ = true;
  if (!ok_) return false;
  header();
  out_.flush();
  out_.close();
  ok_ = !out_.fail();
  return ok_;
}

}  // namespace patrol
