#include "game/data/particledefs.h"

#include "engine/blk.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "game/data/loadtables.h"
#include "gui/file.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/particle.h"

#include <string>
#include <vector>

GameTable<ParticleDefinitionRow> tvParticleDefinitions;

namespace {

constexpr TableColumn kParticleDefinitionCols[] = {
    {"Name", TableColType::Str, 0},
    {"Path", TableColType::Str, 2},
};
constexpr TableDesc kParticleDefinitionDesc{"ParticleDefinitions", 5, 0, TableCount::Dense, kParticleDefinitionCols};

// Paths name files of the bundle's "FILES/" folder.
void ParticleDefinitionPathHook(void*, int32_t, int32_t, int32_t row) {
  DynString& path = tvParticleDefinitions.rows[static_cast<size_t>(row)].path;
  std::string full = "FILES/";
  full += tvStr_Text(&path);
  tvStr_Assign(&path, full.c_str());
}

// The row's object when a run before this one made it and it is still that: a runtime
// definition under the parent, not taken by an earlier row of this run (a GUI reload
// frees runtime objects and hands their ids out again).
bool ParticleDefinitionReusable(int32_t id, const std::vector<int32_t>& taken) {
  if (id <= 0 || tvObj_Exists(id) != 2) return false;
  const GuiObject* o = tvGui_Object(id);
  if (!o || o->type != kObjParticleDef || o->parent != kParticleDefinitionParent) return false;
  for (int32_t t : taken)
    if (t == id) return false;
  return true;
}

}  // namespace

void LoadParticleDefinitions() {
  tvTable_Load(0, kParticleDefinitionDesc, tvParticleDefinitions, ParticleDefinitionPathHook);
}

void LoadParticleDefinitionFiles() {
  GameTable<ParticleDefinitionRow>& table = tvParticleDefinitions;
  std::vector<int32_t> taken;
  for (int32_t id = 1; id < table.count && id < static_cast<int32_t>(table.rows.size()); ++id) {
    ParticleDefinitionRow& row = table.rows[static_cast<size_t>(id)];
    const char* path = tvStr_Text(&row.path);
    void* block = tvFile_LoadToBlock(path);
    if (!block) {
      if (tvSettings.debugFlag != 0.0f) tvLog_Printf("particle definition file missing : %s", path);
      continue;
    }
    // Each login and resume runs this again: a new set each time would use up the
    // runtime slots and leave running emitters on stale definitions.
    int32_t object = row.definition;
    if (!ParticleDefinitionReusable(object, taken)) object = tvObj_New(kObjParticleDef, kParticleDefinitionParent);
    if (object > 0) {
      row.definition = object;
      taken.push_back(object);
      tvObj_ReadParticleDefText(object, static_cast<const char*>(block));
    } else {
      tvLog_Printf("particle definition %d: no object for %s", id, path);
    }
    tvBlk_Free(block);
  }
}

int32_t ParticleDefinitionObject(int32_t row) {
  if (row < 0 || row >= tvParticleDefinitions.count) return 0;
  const ParticleDefinitionRow* r = tvParticleDefinitions.Get(row);
  return r ? r->definition : 0;
}

void tvParticleDefinitions_Reset() { tvParticleDefinitions = {}; }
