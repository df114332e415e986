// Writes 16-bit PCM WAV files: the recording of a headless run's sound.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace patrol {

class WavWriter {
 public:
  WavWriter(const std::string& file, int rate, int channels);
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool ok() const { return ok_; }
  // Interleaved samples in -1..1 (clamped).
  void write(const std::vector<float>& samples);
  // Fills in the header's lengths; also done on destruction. False if the file could not be
  // written whole.
  bool finish();
  std::uint64_t framesWritten() const { return samples_ / static_cast<std::uint64_t>(channels_); }

 private:
  void header();
  std::ofstream out_;
  int rate_;
  int channels_;
  std::uint64_t samples_ = 0;
  bool ok_ = false;
  bool finished_ = false;
};

}  // namespace patrol
