#pragma once
// Model loading service over the GUI model list (see render/mdlservice.cpp).

#include <cstdint>

struct ModelFile;
struct MeshFile;
struct AnimFile;
struct DynString;

// One pass: keep 1 raises, keep 0 lowers the request count of every model whose name
// begins with name (any case); then models whose count rose from 0 are read and those
// whose count fell to 0 released. "KILL" releases every loaded model; "SKIP" changes no
// count. Nothing happens while no GUI definition is loaded.
void tvMdl_Service(const char* name, int32_t keep);
// The model request built-in: passes its arguments straight to the service.
void tvMdl_Request(const char* name, int32_t keep);
// Told every request with its keep flag, in order (the match rig's recorder); null in the
// game.
using MdlRequestObserver = void (*)(const char* name, int32_t keep);
void tvMdl_SetRequestObserver(MdlRequestObserver observer);
// The content reset frees the file table, which holds the loaded files' handles: before it
// the requested models let go of their files and objects, after it (the GUI's file indices
// resolved again) they load again, their request counts kept.
void tvMdl_UnloadForReset();
void tvMdl_ReloadAfterReset();
// The GUI definition's model list index whose name equals name (any case), first in list
// order; -1 when none or no definition is loaded.
int32_t tvMdl_FindByName(const char* name);
// tvMdl_FindByName of the string's text; -1 when the string has no text.
int32_t tvMdl_FindByStr(const DynString* name);

// A loaded description or mesh by file index; null when not loaded.
ModelFile* tvMdl_LoadedModel(int32_t fileIndex);
MeshFile* tvMdl_LoadedMesh(int32_t fileIndex);
AnimFile* tvMdl_LoadedAnim(int32_t fileIndex);

// Joins a loaded model's files (file index of its ".bdl"): its animation, mesh, ".bpn" and
// texture lists, node mesh indices, channel order and links, morph targets.
void tvModel_SetUpFile(int32_t fileIndex);
// Resolves the mesh's texture names to texture indices, written into its texture units
// and added to list (at most 256 kept); returns the new count (it may pass 256).
int32_t tvModel_CollectTextures(MeshFile* mesh, int32_t* list, int32_t count, const char* meshName);
