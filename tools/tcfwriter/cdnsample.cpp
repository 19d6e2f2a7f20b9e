/*
 * Builds a small content update in memory: one pack holds a grey coin texture under its old name
 * and a new one, another holds the coin model's files moved to a new folder, and one manifest
 * lists both.
 */
#include "tcfwriter/cdnsample.h"

#include "imgfix/imgfix.h"
#include "modelwriter/modelwriter.h"

#include <cstring>

namespace tcfwriter {

CdnTree SampleCdnTree(const Layout* bundle) {
  CdnTree tree;
  tree.folder = "content101";
  tree.manifest.dataVersion = kSampleCdnDataVersion;
  tree.manifest.buildVersionReq = kSampleBuildVersion;
  // The coin's texture turned silver: a changed file and, under a new name, a new one.
  Bytes rgba = modelwriter::CoinTextureRgba();
  // Each pixel's colour bytes become their mean, so 200, 100, 60 turns into 120 three times; the
  // fourth byte stays as it was.
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    uint8_t grey = static_cast<uint8_t>((rgba[i] + rgba[i + 1] + rgba[i + 2]) / 3);
    rgba[i] = rgba[i + 1] = rgba[i + 2] = grey;
  }
  Bytes silver = imgfix::Packed32(rgba, modelwriter::kCoinTextureSide, modelwriter::kCoinTextureSide);
  std::vector<PackFile> textures = {{"files/tex/coin.png", silver}, {"files/tex/coin_silver.png", silver}};
  std::vector<PackFile> model;
  for (auto& [name, data] : modelwriter::CoinFolder()) {
    std::string renamed = name;
    // Overwrites the first nine characters unchecked, so each name must start with the old folder.
    renamed.replace(0, std::strlen("mdl/coin/"), "mdl/coin2/");
    model.push_back({"files/" + renamed, StoredBytes(renamed, data)});
  }
  Pack one = BuildPack(1, 0, textures);
  Pack twenty = BuildPack(20, 0, model);
  std::vector<ManifestItemSpec> changed = PackItems(one, textures);
  std::vector<ManifestItemSpec> added = PackItems(twenty, model);
  // The texture size hints of the changed and new textures.
  for (ManifestItemSpec& item : changed) {
    item.x = modelwriter::kCoinTextureSide;
    item.y = modelwriter::kCoinTextureSide;
  }
  // With a null bundle the manifest lists only the two packs' items. Otherwise the bundle's entry
  // for the changed texture is left out, so that the new one replaces it; this counts on coin.png
  // coming first in the texture list.
  if (bundle) {
    for (ManifestItemSpec& item : ContainerManifest(*bundle, 0, 0).items)
      if (item.name != changed[0].name) tree.manifest.items.push_back(item);
  }
  tree.manifest.items.insert(tree.manifest.items.end(), changed.begin(), changed.end());
  tree.manifest.items.insert(tree.manifest.items.end(), added.begin(), added.end());
  tree.manifest.bins = {one.Bin(), twenty.Bin()};
  tree.packs = {one, twenty};
  tree.env = {{"cdnsample", "1"}};
  return tree;
}

}  // namespace tcfwriter
