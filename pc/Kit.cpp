// The kit keeps the screen as its own 64000-byte array and the off-screen
// layers as 64000-byte runs of expanded memory. Every drawing call clips to
// the layer; the screen reaches the host only through PresentScreen, after a
// copy onto layer 0 or a change of the pointer, with the rows written to the
// screen since the present before. Every write adds what it may have changed
// to its layer's damage: a little more than it wrote is harmless (a line's
// whole box, a text's whole cells), less would be a wrong picture. Nothing
// here allocates after InitLayers, so a pass of the main loop never touches
// the heap.

#include "pc/Kit.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "pc/CopyRow.h"
#include "pc/Font8x8.h"

namespace fex {

namespace {

constexpr int16_t kPagesPerLayer = 4;

std::size_t Offset(int x, int y) {
  return static_cast<std::size_t>(y) * kLayerWidth + x;
}

uint8_t LowByte(int16_t colour) {
  return static_cast<uint8_t>(colour & 0xFF);
}

// For each byte of a glyph row, the eight pixels it sets: 0xFF under a set
// bit, the leftmost pixel (bit 7) first.
constexpr std::array<std::array<uint8_t, 8>, 256> kGlyphRowMasks = [] {
  std::array<std::array<uint8_t, 8>, 256> masks{};
  for (std::size_t bits = 0; bits < masks.size(); ++bits) {
    for (std::size_t column = 0; column < 8; ++column) {
      masks[bits][column] = (bits & (0x80u >> column)) != 0 ? 0xFF : 0x00;
    }
  }
  return masks;
}();

// A glyph row wholly on the layer is set in one go, the colour blended in
// under the row's mask: a bit-by-bit loop mispredicts on nearly every glyph.
void PrintGlyphRow(uint8_t* to, uint8_t bits, uint8_t value) {
  uint64_t mask = 0;
  uint64_t row = 0;
  std::memcpy(&mask, kGlyphRowMasks[bits].data(), sizeof mask);
  std::memcpy(&row, to, sizeof row);
  const uint64_t colour = 0x0101010101010101ULL * value;
  row = (row & ~mask) | (colour & mask);
  std::memcpy(to, &row, sizeof row);
}

}  // namespace

Kit::Kit(Host& host) : host_(host), ems_(host.Machine().FreeExpandedPages) {}

Kit::~Kit() {
  CloseKit();
}

int16_t Kit::InitLayers(int16_t layers, int16_t /*soundSlots*/) {
  if (initialised_) {
    return KIT_ALREADY_INITIALISED;
  }
  const MachineDescription machine = host_.Machine();
  if (!machine.Has386) {
    return KIT_NO_386;
  }
  if (!machine.HasExpandedMemoryManager) {
    return KIT_NO_EMM;
  }
  // There are slots for kMaxOffscreenLayers layers; a larger request gets those.
  const int16_t count = std::clamp<int16_t>(layers, 0, kMaxOffscreenLayers);
  if (count * kPagesPerLayer > ems_.FreePages()) {
    return KIT_LOW_EMS;
  }
  for (int16_t layer = 1; layer <= count; ++layer) {
    // Four pages are 65536 bytes; the layer uses the first 64000 of them.
    layers_[layer] = ems_.Allocate(kPagesPerLayer).first(kLayerBytes);
  }
  layerCount_ = count;
  damage_.fill(LayerRect::Whole());
  mouseFound_ = machine.HasMouseDriver;
  initialised_ = true;
  return KIT_READY;
}

KitState Kit::State(const KitState* earlier) const {
  KitState state;
  for (int16_t layer = kScreenLayer; layer <= layerCount_; ++layer) {
    const auto at = static_cast<std::size_t>(layer);
    state.layers[at] = KitState::LayerBytes(
        std::span<const uint8_t, kLayerBytes>(LayerPixels(layer).data(), kLayerBytes),
        earlier != nullptr ? &earlier->layers[at] : nullptr);
  }
  state.damage = damage_;
  state.unpresented = unpresented_;
  state.layerCount = layerCount_;
  state.initialised = initialised_;
  state.graphics = graphics_;
  state.mouseFound = mouseFound_;
  state.solidPut = solidPut_;
  return state;
}

void Kit::Restore(const KitState& state) {
  if (!state.initialised || state.layerCount != layerCount_ || !initialised_) {
    layers_.fill({});
    ems_.ReleaseAll();
    layerCount_ = 0;
    for (int16_t layer = 1; state.initialised && layer <= state.layerCount; ++layer) {
      const std::span<uint8_t> block = ems_.Allocate(kPagesPerLayer);
      if (block.empty()) {
        break;
      }
      layers_[layer] = block.first(kLayerBytes);
      layerCount_ = layer;
    }
  }
  for (int16_t layer = kScreenLayer; layer <= layerCount_; ++layer) {
    state.layers[static_cast<std::size_t>(layer)].CopyTo(
        std::span<uint8_t, kLayerBytes>(Writable(layer).data(), kLayerBytes));
  }
  if (state.graphics && !graphics_) {
    graphics_ = host_.OpenDisplay();
  } else if (!state.graphics && graphics_) {
    host_.CloseDisplay();
    graphics_ = false;
  }
  damage_ = state.damage;
  initialised_ = state.initialised;
  mouseFound_ = state.mouseFound;
  solidPut_ = state.solidPut;
  unpresented_ = state.unpresented;
  if (graphics_) {
    unpresented_ = LayerRect::Whole();
    PresentScreen();
  }
}

int16_t Kit::MouseDetected() const {
  return mouseFound_ ? -1 : 0;
}

void Kit::CloseKit() {
  if (!initialised_) {
    return;
  }
  if (mouseFound_) {
    host_.Mouse().Hide();
  }
  layers_.fill({});
  ems_.ReleaseAll();
  layerCount_ = 0;
  if (graphics_) {
    host_.CloseDisplay();
    graphics_ = false;
  }
  mouseFound_ = false;
  solidPut_ = false;
  initialised_ = false;
}

void Kit::WaitRetrace(int16_t n) {
  host_.WaitRetraces(n);
}

bool Kit::EnterGraphicsMode() {
  if (!host_.OpenDisplay()) {
    return false;
  }
  graphics_ = true;
  screen_.fill(0);
  Touch(kScreenLayer, LayerRect::Whole());
  if (mouseFound_) {
    host_.Mouse().Reset();
  }
  PresentScreen();
  return true;
}

std::span<uint8_t> Kit::Writable(int16_t layer) {
  if (layer == kScreenLayer) {
    return screen_;
  }
  if (layer < 1 || layer > layerCount_) {
    return {};
  }
  return layers_[layer];
}

std::span<const uint8_t> Kit::LayerPixels(int16_t layer) const {
  if (layer == kScreenLayer) {
    return screen_;
  }
  if (layer < 1 || layer > layerCount_) {
    return {};
  }
  return layers_[layer];
}

LayerRect Kit::Damage(int16_t layer) const {
  if (layer < kScreenLayer || layer > layerCount_) {
    return {};
  }
  return damage_[static_cast<std::size_t>(layer)];
}

void Kit::ClearDamage(int16_t layer) {
  if (layer >= kScreenLayer && layer <= layerCount_) {
    damage_[static_cast<std::size_t>(layer)] = {};
  }
}

void Kit::PresentScreen() {
  if (graphics_) {
    host_.Present(std::span<const uint8_t, kLayerBytes>(screen_), unpresented_);
    unpresented_ = {};
  }
}

void Kit::FillBox(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  // The box fill is the kit's unclipped fill: its callers keep inside the
  // layer. It clips all the same, so no call can write outside a layer's
  // memory; a debug build stops at the caller's mistake.
  assert(OnLayer(std::min(x1, x2), std::min(y1, y2)) &&
         OnLayer(std::max(x1, x2), std::max(y1, y2)));
  const std::span<uint8_t> pixels = Writable(layer);
  if (pixels.empty()) {
    return;
  }
  const int left = std::max<int>(std::min(x1, x2), 0);
  const int right = std::min<int>(std::max(x1, x2), kLayerWidth - 1);
  const int top = std::max<int>(std::min(y1, y2), 0);
  const int bottom = std::min<int>(std::max(y1, y2), kLayerHeight - 1);
  if (left > right || top > bottom) {
    return;
  }
  for (int y = top; y <= bottom; ++y) {
    FillRow(&pixels[Offset(left, y)], LowByte(colour), static_cast<std::size_t>(right - left + 1));
  }
  Touch(layer, LayerRect::OnLayer(left, top, right, bottom));
}

void Kit::CopyLayer(int16_t source, int16_t destination) {
  if (source == destination) {
    return;
  }
  const std::span<const uint8_t> from = LayerPixels(source);
  const std::span<uint8_t> to = Writable(destination);
  if (from.empty() || to.empty()) {
    return;
  }
  std::memcpy(to.data(), from.data(), kLayerBytes);
  Touch(destination, LayerRect::Whole());
  if (destination == kScreenLayer) {
    PresentScreen();
  }
}

void Kit::CopyArea(int16_t source, int16_t destination, LayerRect area) {
  if (source == destination) {
    return;
  }
  const std::span<const uint8_t> from = LayerPixels(source);
  const std::span<uint8_t> to = Writable(destination);
  if (from.empty() || to.empty()) {
    return;
  }
  area = area.Meet(LayerRect::Whole());
  if (!area.Empty()) {
    const auto bytes = static_cast<std::size_t>(area.x2 - area.x1 + 1);
    for (int y = area.y1; y <= area.y2; ++y) {
      CopyRow(&to[Offset(area.x1, y)], &from[Offset(area.x1, y)], bytes);
    }
    Touch(destination, area);
  }
  if (destination == kScreenLayer) {
    PresentScreen();
  }
}

void Kit::MoveArea(int16_t layer, LayerRect area, int16_t dx, int16_t dy) {
  const std::span<uint8_t> pixels = Writable(layer);
  if (pixels.empty()) {
    return;
  }
  area = area.Meet(LayerRect::Whole());
  if (area.Empty()) {
    return;
  }
  const LayerRect to = LayerRect::OnLayer(area.x1 + dx, area.y1 + dy, area.x2 + dx, area.y2 + dy);
  if (to.Empty()) {
    return;
  }
  const auto bytes = static_cast<std::size_t>(to.x2 - to.x1 + 1);
  // Rows in the order that reads each before it is written over.
  const int first = dy > 0 ? to.y2 : to.y1;
  const int step = dy > 0 ? -1 : 1;
  for (int y = first; y >= to.y1 && y <= to.y2; y += step) {
    std::memmove(&pixels[Offset(to.x1, y)], &pixels[Offset(to.x1 - dx, y - dy)], bytes);
  }
  Touch(layer, to);
}

void Kit::DrawAnyLine(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                      int16_t colour) {
  const std::span<uint8_t> pixels = Writable(layer);
  if (pixels.empty()) {
    return;
  }
  const uint8_t value = LowByte(colour);
  if (y1 == y2) {
    if (y1 < 0 || y1 >= kLayerHeight) {
      return;
    }
    const int left = std::max<int>(std::min(x1, x2), 0);
    const int right = std::min<int>(std::max(x1, x2), kLayerWidth - 1);
    if (left <= right) {
      FillRow(&pixels[Offset(left, y1)], value, static_cast<std::size_t>(right - left + 1));
      Touch(layer, LayerRect::OnLayer(left, y1, right, y1));
    }
    return;
  }
  if (x1 == x2) {
    if (x1 < 0 || x1 >= kLayerWidth) {
      return;
    }
    const int top = std::max<int>(std::min(y1, y2), 0);
    const int bottom = std::min<int>(std::max(y1, y2), kLayerHeight - 1);
    Touch(layer, LayerRect::OnLayer(x1, top, x1, bottom));
    // Clipped above, so a plain walk down the column.
    std::size_t at = Offset(x1, top);
    for (int y = top; y <= bottom; ++y, at += kLayerWidth) {
      pixels[at] = value;
    }
    return;
  }
  // Every pixel of a line lies in the box its ends span.
  Touch(layer,
        LayerRect::OnLayer(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)));
  // Bresenham, always stepping from the lower end of the major axis, so a line
  // sets the same pixels whichever end is given first.
  int ax = x1, ay = y1, bx = x2, by = y2;
  const bool steep = std::abs(by - ay) > std::abs(bx - ax);
  if (steep) {
    std::swap(ax, ay);
    std::swap(bx, by);
  }
  if (ax > bx) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  const int dx = bx - ax;
  const int dy = std::abs(by - ay);
  const int step = ay < by ? 1 : -1;
  int error = 2 * dy - dx;
  if (OnLayer(x1, y1) && OnLayer(x2, y2)) {
    // Every pixel of the line lies in the box its ends span, so with both ends
    // on the layer none needs clipping: walk the layer offset instead.
    const std::ptrdiff_t majorStep = steep ? kLayerWidth : 1;
    const std::ptrdiff_t minorStep = steep ? step : step * kLayerWidth;
    auto at = static_cast<std::ptrdiff_t>(steep ? Offset(ay, ax) : Offset(ax, ay));
    for (int major = ax; major <= bx; ++major, at += majorStep) {
      pixels[static_cast<std::size_t>(at)] = value;
      if (error > 0) {
        at += minorStep;
        error -= 2 * dx;
      }
      error += 2 * dy;
    }
    return;
  }
  int minor = ay;
  for (int major = ax; major <= bx; ++major) {
    const int x = steep ? minor : major;
    const int y = steep ? major : minor;
    if (OnLayer(x, y)) {
      pixels[Offset(x, y)] = value;
    }
    if (error > 0) {
      minor += step;
      error -= 2 * dx;
    }
    error += 2 * dy;
  }
}

void Kit::PutPixel(int16_t layer, int16_t x, int16_t y, int16_t colour) {
  const std::span<uint8_t> pixels = Writable(layer);
  if (!pixels.empty() && OnLayer(x, y)) {
    pixels[Offset(x, y)] = LowByte(colour);
    Touch(layer, {x, y, x, y});
  }
}

void Kit::PrintText(int16_t layer, std::string_view text, int16_t x, int16_t y, int16_t colour) {
  const std::span<uint8_t> pixels = Writable(layer);
  if (pixels.empty()) {
    return;
  }
  const auto& font = Font8x8();
  const uint8_t value = LowByte(colour);
  Touch(layer,
        LayerRect::OnLayer(
            x, y, x + 8 * static_cast<int>(std::min<std::size_t>(text.size(), kLayerWidth)) - 1,
            y + 7));
  int left = x;
  for (const char c : text) {
    if (left >= kLayerWidth) {
      break;
    }
    const auto& glyph = font[static_cast<unsigned char>(c)];
    // Clipped once a glyph, not once a pixel: the rows and columns of its
    // 8 x 8 cell that are on the layer (all of them, mostly).
    const int firstColumn = std::max(0, -left);
    const int lastColumn = std::min(7, kLayerWidth - 1 - left);
    const int firstRow = std::max(0, -y);
    const int lastRow = std::min(7, kLayerHeight - 1 - y);
    const bool wholeRows = firstColumn == 0 && lastColumn == 7;
    for (int row = firstRow; row <= lastRow; ++row) {
      const int rowStart = (y + row) * kLayerWidth + left;
      if (wholeRows) {
        PrintGlyphRow(&pixels[static_cast<std::size_t>(rowStart)], glyph[row], value);
        continue;
      }
      for (int column = firstColumn; column <= lastColumn; ++column) {
        if ((glyph[row] & (0x80 >> column)) != 0) {
          pixels[static_cast<std::size_t>(rowStart + column)] = value;
        }
      }
    }
    left += 8;
  }
}

void Kit::GetSprite(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                    std::span<uint16_t> buffer) {
  // Like FillBox, an unclipped read whose callers stay on the layer; the
  // rectangle is clipped all the same (and asserted on in debug builds), the
  // header telling the size that was read.
  assert(x1 <= x2 && y1 <= y2 && OnLayer(x1, y1) && OnLayer(x2, y2));
  const std::span<const uint8_t> pixels = LayerPixels(layer);
  if (pixels.empty() || buffer.size() < 2) {
    return;
  }
  const int left = std::max<int>(x1, 0);
  const int right = std::min<int>(x2, kLayerWidth - 1);
  const int top = std::max<int>(y1, 0);
  const int bottom = std::min<int>(y2, kLayerHeight - 1);
  const int width = std::max(right - left + 1, 0);
  const int height = std::max(bottom - top + 1, 0);
  buffer[0] = static_cast<uint16_t>(width);
  buffer[1] = static_cast<uint16_t>(height);
  // The pixels follow the header as bytes; rows that do not fit are left out.
  uint8_t* bytes = reinterpret_cast<uint8_t*>(buffer.data()) + 4;
  const std::size_t room = buffer.size_bytes() - 4;
  assert(room >= static_cast<std::size_t>(width) * height);
  if (width == 0) {
    return;
  }
  const int rows = std::min<int>(height, static_cast<int>(room / static_cast<std::size_t>(width)));
  for (int row = 0; row < rows; ++row) {
    CopyRow(bytes + static_cast<std::size_t>(row) * width, &pixels[Offset(left, top + row)],
            static_cast<std::size_t>(width));
  }
}

void Kit::PutSprite(int16_t layer, int16_t x, int16_t y, std::span<const uint16_t> buffer) {
  const std::span<uint8_t> pixels = Writable(layer);
  if (pixels.empty() || buffer.size() < 2) {
    return;
  }
  const int width = buffer[0];
  const int storedHeight = buffer[1];
  if (width == 0) {
    return;
  }
  // Never read past the buffer, whatever its header claims.
  const std::size_t room = buffer.size_bytes() - 4;
  const int height =
      std::min<int>(storedHeight, static_cast<int>(room / static_cast<std::size_t>(width)));
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(buffer.data()) + 4;
  const int left = std::max<int>(x, 0);
  const int right = std::min<int>(x + width - 1, kLayerWidth - 1);
  if (left > right) {
    return;
  }
  const std::size_t run = static_cast<std::size_t>(right - left + 1);
  Touch(layer, LayerRect::OnLayer(left, y, right, y + height - 1));
  for (int row = 0; row < height; ++row) {
    const int ty = y + row;
    if (ty < 0 || ty >= kLayerHeight) {
      continue;
    }
    const uint8_t* from = bytes + static_cast<std::size_t>(row) * width + (left - x);
    uint8_t* to = &pixels[Offset(left, ty)];
    if (solidPut_) {
      CopyRow(to, from, run);
    } else {
      for (std::size_t i = 0; i < run; ++i) {
        if (from[i] != 0) {
          to[i] = from[i];
        }
      }
    }
  }
}

void Kit::SetSolidPut() {
  solidPut_ = true;
}

void Kit::ResetMouse() {
  if (mouseFound_) {
    host_.Mouse().Reset();
    PresentScreen();
  }
}

void Kit::ShowPointer() {
  // A repeated call changes nothing, so it costs no presentation either.
  if (mouseFound_ && !host_.Mouse().Visible()) {
    host_.Mouse().Show();
    PresentScreen();
  }
}

void Kit::HidePointer() {
  if (mouseFound_ && host_.Mouse().Visible()) {
    host_.Mouse().Hide();
    PresentScreen();
  }
}

void Kit::SetPointerShape(int16_t hotX, int16_t hotY, std::span<const uint8_t, 64> shape) {
  if (mouseFound_) {
    host_.Mouse().SetShape(static_cast<int16_t>(2 * hotX), hotY, shape);
    PresentScreen();
  }
}

int16_t Kit::MouseX() const {
  return mouseFound_ ? static_cast<int16_t>(host_.Mouse().DriverX() / 2) : int16_t{0};
}

int16_t Kit::MouseY() const {
  return mouseFound_ ? host_.Mouse().DriverY() : int16_t{0};
}

int16_t Kit::MouseLeftButton() const {
  return mouseFound_ && host_.Mouse().LeftDown() ? int16_t{-1} : int16_t{0};
}

}  // namespace fex
