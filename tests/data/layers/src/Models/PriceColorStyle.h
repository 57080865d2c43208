#pragma once

// The back-reference the layer check must report: Models reaching up into Pet.
#include "Foundation/Enumerations.h"
#include "Pet/PetMood.h"
