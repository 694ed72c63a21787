/*
 * Paints a small picture, saves it with SDL_image to a temporary file and returns that file's
 * bytes.
 */
#include "support/encoded_picture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace ink::test {

std::string EncodedPicture(bool jpeg, int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  auto* px = static_cast<uint8_t*>(s->pixels);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = px + y * s->pitch + x * 4;
      // Red rises by 40 a column and green by 100 a row, so 3x2 pixels get six different colours.
      // The values wrap from column 7 and row 3 on.
      p[0] = static_cast<uint8_t>(40 * x);
      p[1] = static_cast<uint8_t>(100 * y);
      p[2] = 200;
      p[3] = 255;
    }
  // The process id keeps test programs running side by side apart.
  auto file = std::filesystem::temp_directory_path() /
              ("inkguard-picture-" + std::to_string(getpid()) + (jpeg ? ".jpg" : ".png"));
  EXPECT_EQ(jpeg ? IMG_SaveJPG(s, file.c_str(), 100) : IMG_SavePNG(s, file.c_str()), 0);
  SDL_FreeSurface(s);
  std::ifstream in(file, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(file);
  return bytes;
}

}  // namespace ink::test
