/*
 * Turns text descriptions of sounds and music into mono float samples, and those samples into WAV
 * or MP3 bytes. RenderSounds and RenderMusic parse their lines into Layers, and RenderLayer adds
 * each one into a buffer that Normalise then brings to a common loudness. After that the paths
 * part: a single sound is faded at both ends, while music is rendered round a loop and turned to a
 * quiet starting point, so its join stays intact. Oscillator, noise and filter state lives inside
 * one RenderLayer call, so layers and notes meet only in the summed buffer. The encoders take
 * finished Samples and clamp them to 16 bits.
 */
#include "sound.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>

#include "source_lines.h"

namespace mkmedia {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

// One voice of a sound: an oscillator or noise through a filter and an envelope.
struct Layer {
  std::string wave = "sine";  // sine, square, tri, saw, noise, crackle
  // Keys are not checked against a list: one that no Get call asks for has no effect and raises no
  // error. The defaults stand at the Get calls.
  std::map<std::string, double> p;
  double Get(const std::string& k, double d) const {
    const auto it = p.find(k);
    return it == p.end() ? d : it->second;
  }
};

// Consumes the rest of the line. A repeated key keeps its last value, and the wave name is checked
// after the loop, so it may stand anywhere among the words.
bool ParseLayer(std::istringstream& words, Layer& layer, std::string& error) {
  std::string kv;
  while (words >> kv) {
    const size_t eq = kv.find('=');
    if (eq == std::string::npos) {
      error = "expected key=value, got " + kv;
      return false;
    }
    const std::string k = kv.substr(0, eq), v = kv.substr(eq + 1);
    if (k == "wave") {
      layer.wave = v;
      continue;
    }
    try {
      layer.p[k] = std::stod(v);
    } catch (...) {
      error = "bad number in " + kv;
      return false;
    }
  }
  static const char* kWaves[] = {"sine", "square", "tri", "saw", "noise", "crackle"};
  if (std::find(std::begin(kWaves), std::end(kWaves), layer.wave) == std::end(kWaves)) {
    error = "unknown wave " + layer.wave;
    return false;
  }
  return true;
}

// Band-limited step correction for square and saw.
double PolyBlep(double t, double dt) {
  // t is the phase in 0..1 and dt its step per sample, so only the samples within one step of the
  // wrap are changed. Half a step before it the result is 0.25, half a step after it -0.25, and
  // exactly on it -1, which puts a square's rising edge at 0.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// A state-variable filter that stays stable at any cutoff.
struct Svf {
  // The filter's memory between samples, so one Svf must serve one signal only.
  double ic1 = 0, ic2 = 0;
  // mode 0 low, 1 band, 2 high
  double Step(double x, double cutoff, double q, int mode) {
    // The tangent below grows without bound towards half the sample rate; stopping at 0.45 of the
    // rate keeps g finite.
    cutoff = std::clamp(cutoff, 10.0, kRate * 0.45);
    const double g = std::tan(std::numbers::pi * cutoff / kRate);
    const double k = 1 / std::max(q, 0.05);
    const double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
    const double v3 = x - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    // Both states move only after v1 and v2 are computed, because those formulas need the values
    // from the previous sample.
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    return mode == 0 ? v2 : mode == 1 ? v1 : x - k * v1 - v2;
  }
};

// Adds the layer into out; with wrap, what runs past the end comes in at the start.
void RenderLayer(const Layer& L, std::vector<float>& out, bool wrap) {
  const double start = L.Get("start", 0), len = L.Get("len", 1);
  // An end value left out equals its start value, so the pitch holds still; cut1 follows cut0 in
  // the same way.
  const double f0 = L.Get("f0", 440), f1 = L.Get("f1", f0);
  const double amp = L.Get("amp", 1), attack = L.Get("attack", 0.005), release = L.Get("release", 0.01);
  const double decay = L.Get("decay", 0), duty = L.Get("duty", 0.5);
  const double vib = L.Get("vib", 0), vibDepth = L.Get("vibdepth", 0);
  const double trem = L.Get("trem", 0), tremDepth = L.Get("tremdepth", 0);
  const double jitter = L.Get("jitter", 0), jitterDepth = L.Get("jitterdepth", 0);
  const double cut0 = L.Get("cut0", 0), cut1 = L.Get("cut1", cut0), q = L.Get("q", 0.7);
  const int mode = static_cast<int>(L.Get("mode", 0));
  const double fmRatio = L.Get("fm", 0), fmIndex = L.Get("index", 0);
  const double density = L.Get("density", 40);
  const double swell = L.Get("swell", 0);  // seconds of a slow rise before full level
  Noise noise(static_cast<uint32_t>(L.Get("seed", 1)));

  const long first = std::lround(start * kRate);
  const long count = std::lround(len * kRate);
  double phase = 0, modPhase = 0, jitterOffset = 0, jitterClock = 0, pop = 0;
  Svf filter;
  for (long i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double u = len > 0 ? t / len : 0;
    // Holds a random pitch offset, in semitones, and redraws it jitter times a second. The clock
    // starts at zero, so the first sample already draws one. The draws come from the same
    // generator as the noise waves, so adding jitter also changes their sequence.
    if (jitter > 0) {
      jitterClock -= 1.0 / kRate;
      if (jitterClock <= 0) {
        jitterClock = 1 / jitter;
        jitterOffset = noise.Bipolar() * jitterDepth;
      }
    }
    // The glide covers equal ratios in equal times: from 200 to 800 Hz it passes 400 Hz halfway.
    // The ratio needs f0 and f1 above zero.
    double freq = f0 * std::pow(f1 / f0, u);
    freq *= std::pow(2.0, (vibDepth * std::sin(kTau * vib * t) + jitterOffset) / 12);
    const double dt = freq / kRate;

    double env = 1;
    // Decay counts from the end of the attack, where the exponential is 1, so the two meet without
    // a step. It is a time constant: after that many seconds the level is about 0.37.
    if (t < attack) env = t / attack;
    else if (decay > 0) env = std::exp(-(t - attack) / decay);
    if (swell > 0 && t < swell) env *= 0.5 - 0.5 * std::cos(std::numbers::pi * t / swell);
    const double left = len - t;
    // The release lies inside len. With len 1 and release 0.01 the fall begins at 0.99 s.
    if (left < release) env *= std::max(0.0, left / release);
    if (trem > 0) env *= 1 - tremDepth * (0.5 + 0.5 * std::sin(kTau * trem * t));

    double s = 0;
    if (L.wave == "sine") {
      // The modulation depth follows the envelope, so the tone grows plainer as it gets quieter.
      const double m = fmRatio > 0 ? fmIndex * env * std::sin(kTau * modPhase) : 0;
      s = std::sin(kTau * phase + m);
    } else if (L.wave == "square") {
      // Less its mean: a narrow pulse would otherwise lift the whole mix off centre.
      s = (phase < duty ? 1.0 : -1.0) + PolyBlep(phase, dt) - PolyBlep(std::fmod(phase + 1 - duty, 1.0), dt) -
          (2 * duty - 1);
    } else if (L.wave == "tri") {
      // Runs from 1 at phase 0 down to -1 at 0.5 and back. There is no jump, so no step correction
      // is needed.
      s = 4 * std::abs(phase - 0.5) - 1;
    } else if (L.wave == "saw") {
      s = 2 * phase - 1 - PolyBlep(phase, dt);
    } else if (L.wave == "noise") {
      s = noise.Bipolar();
    } else {  // crackle: sparse pops of noise
      if (noise.Unit() < density / kRate) pop = 0.3 + 0.7 * noise.Unit();
      s = pop * noise.Bipolar();
      // Each pop dies away to about a third in some 125 samples. A new pop replaces what is left
      // of the old one.
      pop *= 0.992;
    }
    // Phase is accumulated rather than computed from t, so it stays continuous while the frequency
    // moves. Wrapping it into 0..1 is what PolyBlep and the duty test rely on.
    phase += dt;
    phase -= std::floor(phase);
    modPhase += dt * fmRatio;
    modPhase -= std::floor(modPhase);
    // The filter runs before the envelope, so the envelope shapes its ringing too. A cut0 of 0
    // leaves the filter out.
    if (cut0 > 0) s = filter.Step(s, cut0 * std::pow(cut1 / cut0, u), q, mode);

    long at = first + i;
    // In a loop of 1000 samples, position 1003 lands on 3. Without wrap the range test below drops
    // it.
    if (wrap && !out.empty()) at %= static_cast<long>(out.size());
    if (at >= 0 && at < static_cast<long>(out.size())) out[static_cast<size_t>(at)] += static_cast<float>(s * env * amp);
  }
}

// Brings the loudest stretch of a sound to the common level and keeps peaks
// under full scale with a soft knee.
void Normalise(std::vector<float>& v, double target) {
  // A quarter of a second. The sum below slides along with it, adding the newest square and
  // removing the one that leaves; before the window is full, the mean covers only the samples seen
  // so far.
  const size_t window = kRate / 4;
  double loudest = 0, sum = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    sum += static_cast<double>(v[i]) * v[i];
    if (i >= window) sum -= static_cast<double>(v[i - window]) * v[i - window];
    // Rounding in the running sum can leave it slightly negative, which would make the root NaN.
    const double rms = std::sqrt(std::max(0.0, sum) / static_cast<double>(std::min(window, i + 1)));
    loudest = std::max(loudest, rms);
  }
  // Silence stays as it is; there is no level to divide by.
  if (loudest <= 0) return;
  const double gain = target / loudest;
  for (auto& s : v) {
    double x = s * gain;
    const double a = std::abs(x);
    // Up to 0.7 the signal is unchanged. Above it the curve continues with the same slope and
    // levels off towards 0.98: an input of 0.98 becomes about 0.91.
    if (a > 0.7) x = std::copysign(0.7 + 0.28 * std::tanh((a - 0.7) / 0.28), x);
    s = static_cast<float>(x);
  }
}

// No click at the start, silence at the end.
void Fade(std::vector<float>& v, double in, double out) {
  const size_t n = v.size();
  const size_t a = std::min(n, static_cast<size_t>(in * kRate));
  const size_t b = std::min(n, static_cast<size_t>(out * kRate));
  // Both ramps start from 0, so the outermost samples become exactly zero. In a sound shorter than
  // the two together they overlap and multiply.
  for (size_t i = 0; i < a; ++i) v[i] *= static_cast<float>(i) / static_cast<float>(a);
  for (size_t i = 0; i < b; ++i) v[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(b);
}

// The first play after silence starts at sample 0, so the loop is turned to
// begin where the wave sits near its centre line and moves slowly, at most
// 10 ms before the first beat. Turning a loop round keeps its join seamless.
void StartNearTheCentreLine(std::vector<float>& v) {
  const size_t n = v.size();
  if (n < 2) return;
  const size_t reach = std::min(n - 1, static_cast<size_t>(kRate / 100));
  size_t best = 0;
  // The cost is the distance from zero plus the step from the sample before. In a loop, the one
  // before v[0] is the last.
  double bestCost = std::abs(v[0]) + std::abs(v[0] - v[n - 1]);
  for (size_t back = 1; back <= reach; ++back) {
    const size_t i = n - back;
    const double cost = std::abs(v[i]) + std::abs(v[i] - v[i - 1]);
    if (cost < bestCost) {
      bestCost = cost;
      best = i;
    }
  }
  // Samples from best onwards move to the front, so the original start now comes n - best samples
  // in.
  std::rotate(v.begin(), v.begin() + static_cast<long>(best), v.end());
}

constexpr double kLoudness = 0.22;

}  // namespace

// Appends to out as it reads, so after a failure the sounds begun before it are still there.
bool RenderSounds(const std::string& path, std::vector<SoundOut>& out, std::string& error) {
  SourceLines source(path);
  if (!source.Opened(error)) return false;
  SoundOut* cur = nullptr;
  std::vector<Layer> layers;
  double seconds = 0;
  auto fail = [&](const std::string& why) { return source.Fail(error, why); };
  std::istringstream words;
  std::string kind;
  while (source.NextWords(words, kind)) {
    if (kind == "sound") {
      if (cur != nullptr) return fail("missing 'end'");
      out.emplace_back();
      // This pointer into out stays valid because nothing is appended again until 'end' has
      // cleared it.
      cur = &out.back();
      words >> cur->name >> cur->format >> seconds;
      if (cur->name.empty() || (cur->format != "wav" && cur->format != "mp3") || seconds <= 0)
        return fail("expected 'sound NAME wav|mp3 SECONDS'");
      layers.clear();
    } else if (kind == "layer") {
      if (cur == nullptr) return fail("layer outside a sound");
      Layer layer;
      std::string why;
      if (!ParseLayer(words, layer, why)) return fail(why);
      layers.push_back(layer);
    } else if (kind == "end") {
      if (cur == nullptr) return fail("'end' outside a sound");
      // The 'sound' line alone sets the length; whatever a layer renders past it is dropped.
      std::vector<float> v(static_cast<size_t>(std::lround(seconds * kRate)), 0.0f);
      for (const Layer& layer : layers) RenderLayer(layer, v, false);
      // Levelling comes first, so the gain and knee work on the full sound and the fades end in
      // true zeros. It also means that amp matters only relative to the other layers.
      Normalise(v, kLoudness);
      Fade(v, 0.004, 0.05);
      cur->samples.v = std::move(v);
      cur = nullptr;
    } else {
      return fail("unknown line " + kind);
    }
  }
  if (cur != nullptr) return fail("missing 'end'");
  return true;
}

namespace {

// "A#3" -> Hz; 0 for a rest ("r").
bool NoteFrequency(const std::string& name, double& hz) {
  if (name == "r") {
    hz = 0;
    return true;
  }
  // Semitones from the A of the same octave; octaves change at C, hence the negative steps below
  // A.
  static const std::map<char, int> kStep = {{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4}, {'G', -2}, {'A', 0}, {'B', 2}};
  if (name.size() < 2 || !kStep.count(name[0])) return false;
  int semis = kStep.at(name[0]);
  size_t i = 1;
  if (name[i] == '#') { ++semis; ++i; }
  else if (name[i] == 'b') { --semis; ++i; }
  if (i >= name.size() || name[i] < '0' || name[i] > '8') return false;
  const int octave = name[i] - '0';
  // A#3 gives 1 - 12 = -11 semitones from A4, about 233.1 Hz.
  hz = 440.0 * std::pow(2.0, (semis + 12 * (octave - 4)) / 12.0);
  return true;
}

}  // namespace

// Reads the whole source before rendering anything, so the tempo and echo lines may stand
// anywhere. out is assigned only on success.
bool RenderMusic(const std::string& path, Samples& out, std::string& error) {
  SourceLines source(path);
  if (!source.Opened(error)) return false;
  struct Voice {
    Layer sound;
    std::vector<std::pair<double, double>> notes;  // Hz (0 rest), beats
  };
  std::vector<Voice> voices;
  double tempo = 60, echoDelay = 0, echoFeedback = 0;
  auto fail = [&](const std::string& why) { return source.Fail(error, why); };
  std::istringstream words;
  std::string kind;
  while (source.NextWords(words, kind)) {
    if (kind == "tempo") {
      words >> tempo;
      if (tempo <= 0) return fail("bad tempo");
    } else if (kind == "echo") {
      words >> echoDelay >> echoFeedback;
    } else if (kind == "voice") {
      voices.emplace_back();
      std::string name, why;
      words >> name;
      if (!ParseLayer(words, voices.back().sound, why)) return fail(why);
    } else if (kind == "notes") {
      if (voices.empty()) return fail("notes before a voice");
      std::string note;
      while (words >> note) {
        const size_t colon = note.find(':');
        double hz = 0, beats = 1;
        if (colon == std::string::npos || !NoteFrequency(note.substr(0, colon), hz)) return fail("bad note " + note);
        try {
          beats = std::stod(note.substr(colon + 1));
        } catch (...) {
          return fail("bad length in " + note);
        }
        // Notes go to the latest voice, so several notes lines continue one another.
        voices.back().notes.push_back({hz, beats});
      }
    } else {
      return fail("unknown line " + kind);
    }
  }
  if (voices.empty()) return fail("no voices");
  double beats = -1;
  for (const Voice& v : voices) {
    double b = 0;
    for (const auto& n : v.notes) b += n.second;
    // The voices share one loop and must fill it equally. The tolerance allows for rounding in
    // sums of fractional beats.
    if (beats >= 0 && std::abs(b - beats) > 1e-9) return fail("voices differ in length");
    beats = b;
  }
  const double secondsPerBeat = 60 / tempo, seconds = beats * secondsPerBeat;
  std::vector<float> v(static_cast<size_t>(std::lround(seconds * kRate)), 0.0f);
  for (const Voice& voice : voices) {
    // A voice may begin later in the piece and run on round the loop, so that
    // one held note spans the join instead of ending and starting again.
    double at = voice.sound.Get("from", 0) * secondsPerBeat;
    // The part of a note's time that sounds; the rest is a gap before the next. Above 1, notes
    // overlap.
    const double legato = voice.sound.Get("legato", 0.92);
    for (const auto& [hz, b] : voice.notes) {
      if (hz > 0) {
        Layer note = voice.sound;
        note.p["f0"] = hz;
        note.p["f1"] = hz;
        // With a 32 second loop, a note due at 33 s starts at 1 s; wrap then carries any tail past
        // the end.
        note.p["start"] = std::fmod(at, seconds);
        note.p["len"] = b * secondsPerBeat * legato;
        RenderLayer(note, v, true);
      }
      // Rests advance the clock too, and by the full length, so legato never shifts the beat.
      at += b * secondsPerBeat;
    }
  }
  // The echo runs round the loop, so the join carries the same echoes.
  if (echoDelay > 0 && echoFeedback > 0) {
    // Reducing the delay to less than n keeps the unsigned i + n - d below from going under zero.
    const size_t n = v.size(), d = static_cast<size_t>(echoDelay * kRate) % n;
    std::vector<float> wet(n, 0.0f);
    // The first samples read echoes from the loop's end, which the first round has not filled yet.
    // Further rounds feed them back, and with a feedback below 1 the values settle.
    for (int round = 0; round < 12; ++round)
      for (size_t i = 0; i < n; ++i) {
        const size_t from = (i + n - d) % n;
        wet[i] = static_cast<float>(echoFeedback) * (v[from] + wet[from]);
      }
    for (size_t i = 0; i < n; ++i) v[i] += wet[i];
  }
  // No Fade here: it would put a dip at the join.
  Normalise(v, kLoudness);
  StartNearTheCentreLine(v);
  out.v = std::move(v);
  return true;
}

std::vector<uint8_t> EncodeWav(const Samples& s) {
  std::vector<uint8_t> b;
  b.reserve(44 + s.v.size() * 2);
  auto u32 = [&](uint32_t x) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(x >> (8 * i))); };
  auto u16 = [&](uint16_t x) { b.push_back(static_cast<uint8_t>(x)); b.push_back(static_cast<uint8_t>(x >> 8)); };
  auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i])); };
  const uint32_t data = static_cast<uint32_t>(s.v.size() * 2);
  // The RIFF size leaves out its own first 8 bytes. Two samples make 4 data bytes, a size of 40
  // and a file of 48.
  tag("RIFF"); u32(36 + data); tag("WAVE");
  tag("fmt "); u32(16); u16(1); u16(1); u32(kRate); u32(kRate * 2); u16(2); u16(16);
  tag("data"); u32(data);
  for (const float f : s.v) {
    // Clamping comes before the conversion, as a value beyond full scale would not fit 16 bits.
    const long x = std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f);
    u16(static_cast<uint16_t>(static_cast<int16_t>(x)));
  }
  return b;
}

namespace {

// `delay`: the encoder's own delay in samples.
std::vector<uint8_t> Mp3Of(const std::vector<float>& v, int* delay) {
  lame_global_flags* lame = lame_init();
  if (lame == nullptr) return {};
  lame_set_in_samplerate(lame, kRate);
  lame_set_out_samplerate(lame, kRate);
  lame_set_num_channels(lame, 1);
  lame_set_mode(lame, MONO);
  lame_set_brate(lame, 64);
  lame_set_quality(lame, 2);
  // The tag would add a frame ahead of the audio, which the skip count in EncodeWebSound does not
  // include.
  lame_set_bWriteVbrTag(lame, 0);
  std::vector<uint8_t> out;
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    return {};
  }
  if (delay) *delay = lame_get_encoder_delay(lame);
  std::vector<short> pcm(v.size());
  for (size_t i = 0; i < v.size(); ++i)
    pcm[i] = static_cast<short>(std::lround(std::clamp(v[i], -1.0f, 1.0f) * 32767.0f));
  // LAME's stated worst case is 1.25 times the samples plus 7200 bytes; the rest is spare. The
  // flush reuses this buffer.
  std::vector<unsigned char> buf(pcm.size() * 5 / 4 + 7200 + 16384);
  const int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), static_cast<int>(pcm.size()), buf.data(),
                                   static_cast<int>(buf.size()));
  if (n >= 0) {
    out.assign(buf.begin(), buf.begin() + n);
    // The encoder holds back its last samples until flushed. If this fails, the result is emptied
    // rather than returned cut short.
    const int tail = lame_encode_flush(lame, buf.data(), static_cast<int>(buf.size()));
    if (tail >= 0) out.insert(out.end(), buf.begin(), buf.begin() + tail);
    else out.clear();
  }
  lame_close(lame);
  return out;
}

// What an MP3 decoder puts before the first sample it was given, past the
// encoder's delay: its synthesis filter bank's own.
constexpr size_t kDecoderDelay = 529;

}  // namespace

std::vector<uint8_t> EncodeMp3(const Samples& s) { return Mp3Of(s.v, nullptr); }

// Surrounds the sound with kWebWrap samples on each side, so the codec's edge effects fall outside
// the part to be played. A loop gets its own tail and head there, and anything else, or a loop too
// short to supply them, gets silence.
WebSound EncodeWebSound(const Samples& s, bool loops) {
  WebSound out;
  const size_t n = s.v.size();
  std::vector<float> wrapped(kWebWrap, 0.0f);
  if (loops && n >= kWebWrap) std::copy(s.v.end() - long(kWebWrap), s.v.end(), wrapped.begin());
  wrapped.insert(wrapped.end(), s.v.begin(), s.v.end());
  if (loops && n >= kWebWrap) {
    wrapped.insert(wrapped.end(), s.v.begin(), s.v.begin() + long(kWebWrap));
  } else {
    wrapped.insert(wrapped.end(), kWebWrap, 0.0f);
  }
  double sum = 0;
  for (const float f : s.v) {
    // Measures the level on the same rounded 16-bit values that the encoder receives.
    const double x = double(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f)) / 32768.0;
    sum += x * x;
  }
  out.level = n > 0 ? std::sqrt(sum / double(n)) : 0;
  int delay = 0;
  out.bytes = Mp3Of(wrapped, &delay);
  out.samples = n;
  // With an encoder delay of 576, the sound proper begins 576 + 529 + kWebWrap decoded samples in
  // and lasts out.samples.
  out.skip = size_t(delay) + kDecoderDelay + kWebWrap;
  return out;
}

}  // namespace mkmedia
