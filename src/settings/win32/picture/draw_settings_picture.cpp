// Draws the settings window's decorative picture: misty mountain ranges under a pale sky with a
// low sun and drifting clouds, in the soft tones of an ink-wash landscape. Writes a 24-bit BMP
// of exactly the picture box's size, which the window's resource script embeds.
//
//   draw_settings_picture <output.bmp>
//
// The picture is drawn by this program alone, so the repository holds its own artwork; run it
// again to regenerate settings_picture.bmp after changing the drawing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

constexpr int kWidth = 184;
constexpr int kHeight = 136;

struct Color {
  double r, g, b;
};

Color Mix(Color a, Color b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

double SmoothStep(double edge0, double edge1, double x) {
  double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

class Canvas {
 public:
  Canvas() : pixels_(kWidth * kHeight) {}
  Color& At(int x, int y) { return pixels_[y * kWidth + x]; }
  void Blend(int x, int y, Color c, double alpha) { At(x, y) = Mix(At(x, y), c, alpha); }

  bool WriteBmp(const char* path) const {
    const uint32_t rowBytes = (kWidth * 3 + 3) / 4 * 4;
    const uint32_t dataBytes = rowBytes * kHeight;
    std::vector<uint8_t> out;
    auto put16 = [&](uint32_t v) { out.push_back(v & 0xFF), out.push_back((v >> 8) & 0xFF); };
    auto put32 = [&](uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
    out.push_back('B'), out.push_back('M');
    put32(14 + 40 + dataBytes), put32(0), put32(14 + 40);
    put32(40), put32(kWidth), put32(kHeight), put16(1), put16(24), put32(0), put32(dataBytes);
    put32(2835), put32(2835), put32(0), put32(0);
    for (int y = kHeight - 1; y >= 0; --y) {  // bottom-up rows
      for (int x = 0; x < kWidth; ++x) {
        const Color& c = pixels_[y * kWidth + x];
        for (double v : {c.b, c.g, c.r}) {
          out.push_back(static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))));
        }
      }
      out.resize(out.size() + rowBytes - kWidth * 3, 0);
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
  }

 private:
  std::vector<Color> pixels_;
};

void Sky(Canvas& canvas) {
  const Color top{176, 199, 219}, horizon{243, 236, 219};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) canvas.At(x, y) = Mix(top, horizon, y / 90.0);
  }
}

void Sun(Canvas& canvas, double cx, double cy, double radius) {
  const Color sun{222, 128, 104};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      double d = std::hypot(x - cx, y - cy);
      canvas.Blend(x, y, sun, 0.85 * (1 - SmoothStep(radius - 1, radius + 1, d)));
      canvas.Blend(x, y, Color{250, 222, 190}, 0.25 * (1 - SmoothStep(radius, radius * 2.6, d)));
    }
  }
}

// One mountain range: a ridge of summed waves, ink fading into mist toward its foot.
struct Range {
  double base;         // mean ridge height (y)
  double waves[3][3];  // amplitude, wavelength, phase
  Color ink;
  double mistDepth;  // how far below the ridge the mist has swallowed the ink
};

void Mountains(Canvas& canvas, const Range& range) {
  const Color mist{238, 238, 232};
  for (int x = 0; x < kWidth; ++x) {
    double ridge = range.base;
    for (const auto& w : range.waves) ridge -= w[0] * std::sin(x / w[1] + w[2]);
    ridge -= 9 * std::pow(std::fabs(std::sin(x / 23.0 + range.waves[0][2])), 3);  // sharp peaks
    for (int y = 0; y < kHeight; ++y) {
      double inside = SmoothStep(ridge - 0.8, ridge + 0.8, y);
      if (inside <= 0) continue;
      double depth = (y - ridge) / range.mistDepth;
      // Light brush texture: faint vertical strokes darker near the ridge.
      double stroke = 0.035 * std::sin(x * 0.9 + 3 * std::sin(x * 0.21) + y * 0.12) *
                      (1 - std::clamp(depth, 0.0, 1.0));
      Color ink = Mix(range.ink, Color{30, 40, 48}, stroke + 0.1 * (1 - depth));
      canvas.Blend(x, y, Mix(ink, mist, SmoothStep(0.0, 1.0, depth)), inside);
    }
  }
}

void Cloud(Canvas& canvas, double cx, double cy, double scale, double opacity) {
  // A bank of overlapping puffs with a flat, soft underside.
  const double puffs[][3] = {
      {-1.9, 0.3, 0.8}, {-1.0, -0.3, 1.1}, {0.0, -0.6, 1.3}, {1.1, -0.2, 1.0}, {2.0, 0.3, 0.7}};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      double cover = 0;
      for (const auto& p : puffs) {
        double d = std::hypot((x - (cx + p[0] * scale)) / (p[2] * scale),
                              (y - (cy + p[1] * scale)) / (p[2] * scale * 0.8));
        cover = std::max(cover, 1 - SmoothStep(0.7, 1.0, d));
      }
      cover *= 1 - SmoothStep(cy + 0.2 * scale, cy + 0.7 * scale, y);
      canvas.Blend(x, y, Color{252, 252, 250}, opacity * cover);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: draw_settings_picture <output.bmp>\n";
    return 2;
  }
  Canvas canvas;
  Sky(canvas);
  Sun(canvas, 136, 34, 11);
  Cloud(canvas, 70, 30, 9, 0.8);
  Mountains(canvas, {70, {{6, 19, 0.4}, {4, 9, 1.3}, {2, 4, 2.0}}, {150, 168, 186}, 34});
  Cloud(canvas, 160, 62, 7, 0.7);
  Mountains(canvas, {92, {{8, 25, 2.2}, {4, 11, 0.5}, {2, 5, 1.1}}, {104, 124, 140}, 30});
  Cloud(canvas, 48, 92, 10, 0.75);
  Mountains(canvas, {116, {{7, 31, 4.0}, {5, 13, 2.7}, {2, 6, 0.3}}, {58, 72, 82}, 26});
  return canvas.WriteBmp(argv[1]) ? 0 : 1;
}
