// The game's random generator: a linear congruential generator with one 32-bit state per
// thread (state = state * 214013 + 2531011, draw = (state >> 16) & 0x7FFF).
#pragma once

#include <cstdint>
#include <string_view>

namespace yx {

class Random {
 public:
  // The calling thread's generator.
  static Random& ThisThread();

  uint32_t state() const { return state_; }
  void Seed(uint32_t seed) { state_ = seed; }  // tests set the state this way too
  int32_t Draw();                              // 0 .. 32767

  // Uniform over [low, high], both included. Negative bounds count as 0; swapped bounds are
  // put in order; equal bounds give that value without drawing. Drawing rejects the
  // incomplete last block of 32768 (and combines two draws for ranges above 32768), so a
  // range whose size divides 32768 takes exactly one draw, r mod size.
  int32_t InRange(int64_t low, int64_t high);

  // Four draws as the one-key breakthrough makes them before every attempt; the state is
  // left to run on, never replaced by the drawn seed.
  void SelfReseed();

 private:
  uint32_t state_ = 1;
};

// The seeds practice and mining set before drawing their reward: the low 32 bits of
// now x n (mining: now x n x 3), where n is the number formed by the first three digits of the
// PlayerId (0 when it has none) and now is the Unix time text's value.
uint32_t PracticeSeed(int64_t now, std::string_view playerId);
uint32_t MiningSeed(int64_t now, std::string_view playerId);

}  // namespace yx
