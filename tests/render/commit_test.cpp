/*
 * Commits draws and checks that GL is sent only what changed since the draw before. A test edits
 * the global render state, the switches or the slots, commits, then reads two views of the result:
 * GL calls captured as text by a recorder, and the dirty flags and applied values copied by a draw
 * callback. Applied values carry over from one draw to the next, so the order of statements inside
 * a test matters.
 */
#include "glfixture.h"

#include "gui/scene.h"
#include "render/commit.h"
#include "render/gl.h"
#include "render/glrec.h"
#include "render/rstate.h"
#include "render/shader.h"

#include <cstring>

namespace rendertest {
namespace {

// Dirty flags as the draw saw them (they are cleared right after).
RenderApplied g_seen;
int g_draws = 0;
// Runs inside the commit, after the applied values are updated and before the flags are cleared.
// It copies the whole struct, so tests can read values such as mvp as well as flags.
void Seen(void*) {
  g_seen = tvRenderState.applied;
  ++g_draws;
}

void Identity(float* m) {
  memset(m, 0, 16 * sizeof(float));
  m[0] = m[5] = m[10] = m[15] = 1.0f;
}

class Commit : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    BindScratchTarget(8, 8);
    tvRenderSwitches = RenderSwitches{};
    tvRenderSlots = RenderSlots{};
    tvRender_InitState();
    RenderState& rs = tvRenderState;
    for (float& c : rs.mulCol) c = 1.0f;
    // Slot -1 means no texture on the unit; the stencil cases use it the same way for unit 0.
    for (int32_t n = 0; n < 8; ++n) rs.units[n].slot = -1;
    Identity(rs.projection);
    Identity(rs.view);
    Identity(rs.camera);
    Identity(rs.model);
    tvRender_SetShaderKind(2);
    tvRender_SetBlendMode(1);
    // Makes the next draw upload everything, so a test does not depend on what an earlier one left
    // applied.
    tvRender_ResetFrameState();
    tvRender_SetDrawIssue(Seen, nullptr);
    g_draws = 0;
  }
  void TearDown() override {
    tvRender_SetDrawIssue(nullptr, nullptr);
    GlTest::TearDown();
  }
  // The GL calls of one committed draw.
  std::vector<std::string> Draw() {
    // The recorder lives on this stack frame, so it must be uninstalled before returning. It is
    // installed only around the commit, which keeps set-up calls out of the counts.
    GlRecorder rec;
    tvGLRec_Install(&rec);
    tvRender_CommitDraw(1);
    tvGLRec_Install(nullptr);
    return rec.calls;
  }
  static size_t Count(const std::vector<std::string>& calls, const std::string& prefix) {
    size_t n = 0;
    // rfind at position 0 matches only the start of the text, so "glUniform" counts glUniform1f,
    // glUniform4fv and glUniformMatrix4fv alike.
    for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }
};

TEST_F(Commit, SecondIdenticalDrawCallsNoGlAndFrameResetUploadsAgain) {
  tvRender_CommitDraw(0);  // builds the program outside the recording
  auto first = Draw();
  EXPECT_EQ(Count(first, "glUseProgram"), 1u);
  EXPECT_EQ(Count(first, "glBlendFunc"), 1u);
  EXPECT_GE(Count(first, "glUniform"), 1u);
  EXPECT_EQ(g_seen.dirtyMvp + g_seen.dirtyViewProj + g_seen.dirtyMulCol, 3);
  EXPECT_EQ(tvRenderState.applied.dirtyProgram, 0);  // cleared after the draw

  EXPECT_TRUE(Draw().empty());
  // Two, not three: the commit with argument 0 neither reached the callback nor used up the
  // pending changes, which is why the first recorded draw still sent everything.
  EXPECT_EQ(g_draws, 2);
  // Treats every byte ahead of the program member as a dirty flag, so a new flag is covered only
  // if it is declared before that member.
  for (size_t i = 0; i < offsetof(RenderApplied, program); ++i)
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&g_seen)[i], 0) << "flag " << i;

  tvRender_ResetFrameState();
  auto again = Draw();
  EXPECT_EQ(Count(again, "glUseProgram"), 1u);
  EXPECT_EQ(Count(again, "glUniform"), Count(first, "glUniform"));
  EXPECT_EQ(Count(again, "glBlendFunc"), 1u);
}

TEST_F(Commit, OnlyChangedStateAndUniformsAreUploaded) {
  // Absorbs the initial upload of everything, so the draws below show only their own edits.
  Draw();
  tvRenderState.model[12] = 5.0f;
  auto calls = Draw();
  EXPECT_TRUE(g_seen.dirtyModel && g_seen.dirtyMvp);
  EXPECT_FALSE(g_seen.dirtyViewProj || g_seen.dirtyCamPos || g_seen.dirtyProgram);
  EXPECT_EQ(Count(calls, "glUseProgram"), 0u);
  // View and projection are still identity, so mvp equals the model matrix and its element 12 is 5
  // as well.
  EXPECT_EQ(g_seen.mvp[12], 5.0f);
  for (const std::string& c : calls) EXPECT_EQ(c.rfind("glUniformMatrix4fv", 0), 0u) << c;

  tvRender_SetBlendMode(2);
  tvRenderState.highlight[0] = 0.5f;
  calls = Draw();
  EXPECT_TRUE(g_seen.dirtyBlend && g_seen.dirtyHighlight);
  EXPECT_FALSE(g_seen.dirtyMvp || g_seen.dirtyCull || g_seen.dirtyMulCol);
  EXPECT_EQ(Count(calls, "glBlendFunc"), 1u);

  // The projection feeds several derived values, so one edit must raise the flags of all of them.
  tvRenderState.projection[0] = 2.0f;
  Draw();
  EXPECT_TRUE(g_seen.dirtyViewProj && g_seen.dirtyCamDir && g_seen.dirtyMvp);

  tvRenderState.clip = ClipRect{1, 0, 0, 4, 4};
  calls = Draw();
  EXPECT_TRUE(g_seen.dirtyScissor);
  EXPECT_EQ(Count(calls, "glScissor"), 1u);
}

TEST_F(Commit, FlatTextureSwitchAndStencilAlpha) {
  tvRenderState.units[1].slot = 0x4001;
  tvRenderState.units[7].slot = 0x4002;
  tvRenderState.units[3].slot = 0x4003;
  tvRenderSwitches.flatTexture = 1;
  // The commit itself rewrites the render state here: unit 3 gets the default texture, while units
  // 1 and 7 keep theirs.
  tvRender_CommitDraw(0);
  EXPECT_EQ(tvRenderState.units[1].slot, 0x4001);
  EXPECT_EQ(tvRenderState.units[7].slot, 0x4002);
  EXPECT_EQ(tvRenderState.units[3].slot, tvRender_DefaultTextureId());
  EXPECT_EQ(tvRenderState.materialUniforms[19], 1.0f);
  tvRenderSwitches.flatTexture = 0;

  struct Case {
    int32_t stencil, unit0, alphaTest;
  } cases[] = {{5, -1, 0}, {5, 0x4001, 1}, {1, 0x4001, 0}, {3, 0x4001, 1}};
  for (const Case& c : cases) {
    // The commit writes this byte, so it is cleared for each case; otherwise the 1 from the second
    // case could carry into the third, which expects 0.
    tvRenderState.materialBytes[11] = 0;
    tvRender_SetStencilMode(c.stencil);
    tvRenderState.units[0].slot = static_cast<int16_t>(c.unit0);
    tvRender_CommitDraw(0);
    EXPECT_EQ(tvRenderState.materialBytes[11], c.alphaTest) << c.stencil << " " << c.unit0;
  }
}

TEST_F(Commit, EffectsUploadOnlyTheGatheredRecords) {
  tvRenderState.effectCount = 1;
  tvRenderState.effectMask = 2;
  tvRenderState.effectTypes[0] = 2;
  tvRenderState.effects[0][0] = 0.25f;
  Draw();
  EXPECT_TRUE(g_seen.dirtyEffects);
  EXPECT_EQ(g_seen.effectCount, 1);
  EXPECT_EQ(g_seen.effects[0], 0.25f);
  // With a count of 0 the record is out of use, so the new 0.75 must be neither compared nor
  // copied: the applied value stays 0.25.
  tvRenderState.effectCount = 0;
  tvRenderState.effectMask = 0;
  tvRenderState.effects[0][0] = 0.75f;
  Draw();
  EXPECT_FALSE(g_seen.dirtyEffects);
  EXPECT_EQ(tvRenderState.applied.effects[0], 0.25f);
}

TEST_F(Commit, NewProgramUploadsEverythingWhateverItsRecordHeld) {
  Draw();
  // The next index still holds another program's values (as after a cache reset).
  ProgramUniforms& next = tvProgramUniforms[tvGlShader.programCount];
  // With the current values already in the record, a plain comparison would find nothing to send.
  // The flags must therefore come from the program being new.
  memcpy(next.mulCol, tvRenderState.mulCol, sizeof next.mulCol);
  memcpy(next.model, tvRenderState.model, sizeof next.model);
  tvRender_SetShaderKind(12);
  tvRenderState.effectMask = 0x33;
  Draw();
  EXPECT_TRUE(g_seen.dirtyProgram && g_seen.dirtyMulCol && g_seen.dirtyModel);
}

TEST_F(Commit, RenderSlotReusesItsProgram) {
  tvRenderSwitches.slotReuse = 1.0f;
  tvRenderSlots.current = 3;
  tvRender_CommitDraw(0);
  int32_t program = tvRenderSlots.programs[3];
  ASSERT_GE(program, 3);
  // A previous slot other than the current one (2 against 3) keeps the stored program but marks
  // everything dirty. Once both are 3, the program counts as unchanged.
  tvRenderSlots.previous = 2;
  tvRender_SetShaderKind(5);  // not re-keyed on this path
  Draw();
  EXPECT_EQ(tvRenderState.program, program);
  EXPECT_TRUE(g_seen.dirtyProgram && g_seen.dirtyModel && g_seen.dirtyMvp && g_seen.dirtyMaterial);
  tvRenderSlots.previous = 3;
  Draw();
  EXPECT_FALSE(g_seen.dirtyProgram);
  tvRenderSlots = RenderSlots{};
}

// Kind 9 sends all 44 light-material floats and, where a program reads them, the
// reordered material block and the second material block.
TEST_F(Commit, MaterialBlocksReachTheirUniforms) {
  tvRender_SetShaderKind(9);
  tvRenderState.materialBytes[20] = 1;  // diffuse lighting reads the light material
  Draw();
  const int32_t p = tvRenderState.program;
  ASSERT_GE(p, 3);
  int32_t* row = tvGlShader.uniforms[p];
  ASSERT_NE(row[kUniLightMaterial], -1);
  // No template reads the two blocks yet: they stand in on the light material's location.
  const int32_t saved[2] = {row[kUniMaterialBlock], row[kUniSecondMaterial]};
  // With one shared location, the uploads are told apart by their vec4 counts: 44 floats give 11,
  // the 40 of the second material 10 and the 20 of the reordered block 5.
  row[kUniMaterialBlock] = row[kUniSecondMaterial] = row[kUniLightMaterial];
  const std::string lm = std::to_string(row[kUniLightMaterial]);
  tvRenderState.lightMaterial[43] = 2.0f;
  // Each float holds its own index, so the applied block shows directly which source element
  // landed where.
  for (int32_t i = 0; i < 24; ++i) tvRenderState.materialUniforms[i] = static_cast<float>(i);
  tvRenderState.material2[39] = 3.0f;
  ++tvRenderState.frameCounter2;
  auto calls = Draw();
  // The row belongs to the global program table, so the real locations go back before the program
  // is used again.
  row[kUniMaterialBlock] = saved[0];
  row[kUniSecondMaterial] = saved[1];
  for (const char* upload : {",11,p)", ",10,p)", ",5,p)"})
    EXPECT_EQ(Count(calls, "glUniform4fv(" + lm + upload), 1u) << upload;
  EXPECT_EQ(g_seen.lightMaterial[43], 2.0f);
  EXPECT_EQ(g_seen.material2[39], 3.0f);
  // Upload order 4-7, 0-3, 8-11, 12-15, 16, 17, 19, 18.
  EXPECT_EQ(g_seen.materialBlock[0], 4.0f);
  EXPECT_EQ(g_seen.materialBlock[4], 0.0f);
  EXPECT_EQ(g_seen.materialBlock[18], 19.0f);
  // Unchanged blocks are not sent again.
  calls = Draw();
  EXPECT_EQ(Count(calls, "glUniform4fv"), 0u);
}

// Wind on a model material (VSUSEWIND) and the grass clip ball (USECLIPBALL): the material's
// wind multiplier and the scene's wind and clip ball reach their uniforms once, and only a
// changed value is sent again.
TEST_F(Commit, MaterialAndSceneValuesReachTheirUniformsOnce) {
  // SetUp does not reset the scene values, so this test puts them back itself at the end.
  const SceneValues savedScene = tvSceneValues;
  RenderState& rs = tvRenderState;
  tvRenderSwitches.wind = 1.0f;
  tvRender_SetShaderKind(9);
  rs.materialParams[14] = 0.5f;  // the wind amount
  rs.grassMode = 1;
  rs.clipBall = 1;
  tvSceneValues.wind[0] = 3.0f;
  tvScene_SetClipBall(1.5f, 2.5f, -4.0f);
  tvRender_CommitDraw(0);  // builds the program outside the recording
  auto calls = Draw();
  // Read only after the draw, since the commit decides which program, and so which row of
  // locations, is in use.
  const int32_t* row = tvGlShader.uniforms[tvRenderState.program];
  auto sent = [&](const std::vector<std::string>& c, int32_t uniform, const char* value) {
    // Location and value are both closed off by punctuation, so location 3 cannot match 32, nor
    // the value "3" match "3.5".
    return Count(c, "glUniform1f(" + std::to_string(row[uniform]) + "," + value + ")");
  };
  struct Case {
    int32_t uniform;
    const char* value;
  } cases[] = {{32, "0.5"}, {37, "3"}, {63, "1.5"}, {64, "2.5"}, {65, "-4"}, {66, "0.059"}};
  for (const Case& c : cases) {
    ASSERT_NE(row[c.uniform], -1) << kGlUniformNames[c.uniform];
    EXPECT_EQ(sent(calls, c.uniform, c.value), 1u) << kGlUniformNames[c.uniform];
  }
  EXPECT_TRUE(g_seen.dirtyMaterial && g_seen.dirtyScene);

  calls = Draw();
  EXPECT_EQ(Count(calls, "glUniform1f"), 0u);

  // Scene and material changes are tracked apart: this edit must leave the material flag down, and
  // the material edit further on must leave the scene flag down.
  tvSceneValues.wind[0] = 4.0f;
  calls = Draw();
  EXPECT_EQ(sent(calls, 37, "4"), 1u);
  EXPECT_EQ(Count(calls, "glUniform1f(" + std::to_string(row[32]) + ","), 0u);  // the material is unchanged
  EXPECT_FALSE(g_seen.dirtyMaterial);

  rs.materialParams[14] = 0.25f;
  calls = Draw();
  EXPECT_EQ(sent(calls, 32, "0.25"), 1u);
  EXPECT_FALSE(g_seen.dirtyScene);
  tvSceneValues = savedScene;
}

TEST_F(Commit, RefusedKeyDrawsNothingAndModelHidingDropsKindNine) {
  int32_t saved = tvGlShader.programCount;
  // Makes the program table look full, so a key without a program cannot get one and the commit
  // ends before the callback.
  tvGlShader.programCount = kGlPrograms;
  tvRenderState.effectMask = 0x77777777;  // a key never seen
  Draw();
  EXPECT_EQ(g_draws, 0);
  tvGlShader.programCount = saved;
  // Back to an ordinary key, so that the next missing draw is due to model hiding alone.
  tvRenderState.effectMask = 0;

  tvRenderSwitches.modelHiding = 1.0f;
  tvRender_SetShaderKind(9);
  Draw();
  EXPECT_EQ(g_draws, 0);
  // The switch is still on, so this draw shows that hiding depends on the kind and that the zero
  // counts above were not caused by a dead callback.
  tvRender_SetShaderKind(2);
  Draw();
  EXPECT_EQ(g_draws, 1);
}

}  // namespace
}  // namespace rendertest
