#pragma once
#include "gui/scalar.h"
