#pragma once
#include <cstdint>

struct HandlerDecl;

// A handler run for every object of a type in a subtree of the GUI tree.
constexpr int32_t kForEachObjectOfTypeId = 759;
enum ForEachObjectWord : int32_t {
  kForEachVisited = 0,  // the object the handler is run for
  kForEachObjectWords = 4,
};

// For the object (and, with siblings set, each following sibling): when includeHidden is
// set or the object is visible, runs the handler by id when its type equals type and
// classCode is 0 or its class code; then the same for its children. Hidden objects are
// skipped with their subtrees unless includeHidden is set. The tree comes from a file:
// each object is visited at most once per call, so looped links end the walk (logged).
void ForEachObjectOfType(int32_t handler, int32_t object, int32_t type, int32_t classCode, int32_t includeHidden,
                         int32_t siblings);
// The object being visited (word 0 of 759's block); -1 when the block is missing.
int32_t ForEachObjectOfType_Visited();

const HandlerDecl* ObjWalk_Decls(int32_t* count);
