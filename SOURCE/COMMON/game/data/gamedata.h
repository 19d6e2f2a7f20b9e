#pragma once
#include <cstdint>

#include "game/data/table.h"
#include "engine/str.h"

// The configuration tables of "mainFile.txt" that the game reads by id. Rows are plain
// 32-bit words in the order of the file's columns; texts are DynString handles, so that
// a row keeps its size on 64-bit hosts.

// ---- Equipment ----

struct ClubTypeRow {
  int32_t shortName;
  float minRange, maxRange, smallestMaxRange, largestMinRange;
  float accuracyErrorAngleMin, accuracyErrorAngleMax;
  int32_t bagSlot, textId, descriptionTextId;
  float curveModifier;
  int32_t spinShift;
  int32_t unused;
};
TV_TABLE_ROW(ClubTypeRow, 13);

struct ClubRow {
  int32_t textId, clubType, enabled, isDefault, rarity, wageringTier;
  uint32_t ballPathColour;
  DynString icon;
  int32_t unused;
};
TV_TABLE_ROW(ClubRow, 10);

struct ClubDataRow {
  int32_t club, upgradeLevel, accuracy;
  float loftAngle, clubPower;
  float maxRange;  // derived from the club type's ranges and the club power
  float overPowerMeters, defaultArcAngle, overpowerArcAngle, overpowerPinSpeed;
  float maxSpin, minSpin, needleSpeedMod, pathBounceLength;
  int32_t secondaryAttributes[3];  // 0: none
  float curve;
};
TV_TABLE_ROW(ClubDataRow, 18);

struct RarityRow {
  int32_t textId, maxUpgradeLevel, boostClubsQuantity, boostDuration;
};
TV_TABLE_ROW(RarityRow, 4);

struct ClubUpgradeLevelRow {
  int32_t levelNumber, wageringTier, quantityToUpgrade, rarity, upgradeCost;
};
TV_TABLE_ROW(ClubUpgradeLevelRow, 5);

struct SecondaryAttributeRow {
  int32_t textId, descriptionTextId, attributeEffect, surfaceType;
  float attributeRating;
  DynString icon;
};
TV_TABLE_ROW(SecondaryAttributeRow, 7);

struct BallRow {
  int32_t textId, enabled, rarity, ballPackQuantity, costSoftCurrency, costHardCurrency, cost1Ball;
  int32_t secondaryAttributes[3];
  int32_t hiddenAttributes[2];
  DynString description, modelPath;
  int32_t wageringTier;
  DynString icon, textureId;
  int32_t textIdSingular, textIdPlural, valueFx, ballVfxId, ballSfxId;
};
TV_TABLE_ROW(BallRow, 26);

struct BallVFXRow {
  int32_t ballVfxId, type, layeringOrder, minVelocityParticleId, maxVelocityParticleId;
  float windMultiplier, cameraOffset;
};
TV_TABLE_ROW(BallVFXRow, 7);

struct BallSFXRow {
  int32_t soundIndex;  // sound bank index of the path, -1 when the bank has none
  int32_t ballSfxId;
  DynString path;
  int32_t type, attached, loop;
  float delay, ampMin, ampMax, frqMin, frqMax;
};
TV_TABLE_ROW(BallSFXRow, 12);

// ---- Holes, courses, surfaces ----

struct HoleRow {
  DynString name, libraryPath, skyBox;
  int32_t unused[2];
  float debugSpare[2];  // 0 and 10.0 when read
  int32_t par;
  float tee[3];
  float proTees[9][3];
  float driverTarget[3];
  uint32_t fogColour, fogSunColour;
  float fogStart, fogEnd, fogMiddle;
  int32_t fogUseMiddle;
  DynString miniMapPath;
  int32_t goldenShotFree, goldenShotClassicSet, goldenShotProSet;
  int32_t classicWind[2], proWind[2];  // minimum, maximum
};
TV_TABLE_ROW(HoleRow, 59);

struct GoldenShotRingRow {
  int32_t id, goldenShotId, ringOrder, boxType;
  float ringRadius;
};
TV_TABLE_ROW(GoldenShotRingRow, 5);

// The rings of one golden-shot kind: as many as the ring slots of the target display.
constexpr int32_t kGoldenShotRings = 10;
struct GoldenShotRingList {
  int32_t ringSet, holeId, count;
  int32_t rows[kGoldenShotRings];  // positions in the GoldenShot table
};

struct CourseRow {
  int32_t id;
  DynString name;
  int32_t holes[9];
  int32_t bundleId;
};
TV_TABLE_ROW(CourseRow, 13);

struct SurfaceTypeRow {
  DynString name;
  float rollFriction, rollFrictionSpeed, bounceHeight, bounceLength, spinMultiBounce;
  float spinFrictionSpeed, spinForce, spinVelocityAddBounce, modNeedleSpeed, modArcWidth;
  int32_t surfaceClubSet;  // 0: its users take set 4
  DynString textureIdent;
};
TV_TABLE_ROW(SurfaceTypeRow, 15);

struct SurfaceClubSetRow {
  int32_t unused;
  int32_t clubTypes[8];  // [n - 1] > 0: club type n may be played from this set
};
TV_TABLE_ROW(SurfaceClubSetRow, 9);

struct SettingsRow {
  int32_t id;
  float value;
};
TV_TABLE_ROW(SettingsRow, 2);

struct GameDataTables {
  GameTable<ClubTypeRow> clubTypes;
  GameTable<ClubRow> clubs;
  GameTable<ClubDataRow> clubData;
  GameTable<RarityRow> rarities;
  GameTable<ClubUpgradeLevelRow> clubUpgradeLevels;
  GameTable<SecondaryAttributeRow> secondaryAttributes;
  GameTable<BallRow> balls;
  GameTable<BallVFXRow> ballVfx;
  GameTable<BallSFXRow> ballSfx;
  std::vector<int32_t> enabledClubTypesBySlot;  // club type id per bag slot
  std::vector<int32_t> defaultClubBySlot;       // starter club per bag slot
  int32_t enabledBallCount = 0;

  GameTable<HoleRow> holes;
  GameTable<GoldenShotRingRow> goldenShotRings;
  GoldenShotRingList classicRings, proRings;
  GameTable<CourseRow> courses;
  GameTable<SurfaceTypeRow> surfaceTypes;
  GameTable<SurfaceClubSetRow> surfaceClubSets;

  GameTable<SettingsRow> settings;
};
extern GameDataTables tvGameData;

// Empties every table (restart); DynString texts go with the string heap's reset.
void tvGameData_Reset();

// A setting's value by id, 0 outside the table.
float tvSetting(int32_t id);
// The same as a whole number: toward zero, saturating, and 0 for a value that is no number
// (an update pack's value is outside input).
int32_t tvSettingInt(int32_t id);
// The course of a hole (the first whose nine holes name it) and the hole's place in it,
// 1-9; null (number untouched) for a hole below 1 or on no course.
const CourseRow* tvGameData_HoleCourse(int32_t hole, int32_t* number);

// ---- Loaders (document slot 0) ----
void LoadEquipmentTables();
void LoadHoleTable();
void LoadCourseTable();
void LoadSurfaceTables();
void LoadSettingsTable();

// One row into a table row (the replay loader reads slot 2 into the spare rows).
void ReadClubDataRow(int32_t row, int32_t node, int32_t docSlot);
void ReadSecondaryAttributeRow(int32_t row, int32_t node, int32_t docSlot);
void ReadBallRow(int32_t row, int32_t node, int32_t docSlot);
