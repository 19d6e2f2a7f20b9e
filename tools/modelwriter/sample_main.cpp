// modelwriter_sample DIR: writes the sample bundle's models below DIR (DIR/mdl/coin/...,
// mdl/gem/..., mdl/clanPoint/..., mdl/clanbackground/..., mdl/QRScanPrize/..., the badge models, the chests, the ball
// basket) and the textures their groups name (DIR/tex/...).
#include "imgfix/imgfix.h"
#include "modelwriter/modelwriter.h"
#include "tcfwriter/tcfwriter.h"

#include <cstdio>
#include <filesystem>
#include <tuple>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  auto files = modelwriter::CoinFolder();
  files.emplace_back("tex/coin.png", imgfix::Packed32(modelwriter::CoinTextureRgba(), modelwriter::kCoinTextureSide,
                                                     modelwriter::kCoinTextureSide));
  // The bursts' gem and clan point and the clan search backdrop, in flat colours.
  for (const auto& [model, segments, texture] :
       {std::tuple{"gem", 6, modelwriter::kGemTexture}, std::tuple{"clanPoint", 5, modelwriter::kClanPointTexture},
        std::tuple{"clanbackground", modelwriter::kClanBackgroundSegments, modelwriter::kClanBackgroundTexture}}) {
    for (auto& file : modelwriter::PieceFolder(model, segments, texture.name)) files.push_back(std::move(file));
    files.emplace_back(texture.name, imgfix::Packed32(modelwriter::FlatTextureRgba(texture), modelwriter::kFlatTextureSide,
                                                      modelwriter::kFlatTextureSide));
  }
  for (auto& file : modelwriter::QrScanPrizeFolder()) files.push_back(std::move(file));
  files.emplace_back(modelwriter::kQrPrizeTexture.name, imgfix::Packed32(modelwriter::FlatTextureRgba(modelwriter::kQrPrizeTexture),
                                                           modelwriter::kFlatTextureSide, modelwriter::kFlatTextureSide));
  // The badge viewers' models and their texture.
  for (auto& file : modelwriter::BadgeModels()) files.push_back(std::move(file));
  files.emplace_back(modelwriter::kBadgeModelTexture.name, imgfix::Packed32(modelwriter::FlatTextureRgba(modelwriter::kBadgeModelTexture),
                                                           modelwriter::kFlatTextureSide, modelwriter::kFlatTextureSide));
  // The badge reveal's star and the chests, each chest in its flat colour.
  for (auto& file : modelwriter::BadgeStarModel()) files.push_back(std::move(file));
  for (auto& file : modelwriter::ChestModels()) files.push_back(std::move(file));
  for (const modelwriter::ChestSpec& chest : modelwriter::kChests)
    files.emplace_back(chest.texture.name, imgfix::Packed32(modelwriter::FlatTextureRgba(chest.texture),
                                                            modelwriter::kFlatTextureSide, modelwriter::kFlatTextureSide));
  // The match's ball basket and its texture.
  for (auto& file : modelwriter::BallBasketFolder()) files.push_back(std::move(file));
  files.emplace_back(modelwriter::kBasketTexture.name, imgfix::Packed32(modelwriter::FlatTextureRgba(modelwriter::kBasketTexture),
                                                       modelwriter::kFlatTextureSide, modelwriter::kFlatTextureSide));
  for (const auto& [name, bytes] : files) {
    std::filesystem::path path = std::filesystem::path(argv[1]) / name;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!tcfwriter::WriteFile(path.string(), bytes)) {
      fprintf(stderr, "modelwriter_sample: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
