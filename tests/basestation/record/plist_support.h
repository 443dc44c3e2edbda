#pragma once
// Small helpers for reading the property lists that the record makes.
#include <cstdint>
#include <string>
#include <vector>

#include "basestation/core/PropertyList.h"

// Looks up a path of keys through nested dictionaries; null when any step
// is missing.
PLXObject* Lookup(PLXObject* dict, std::initializer_list<const char*> path);
std::string StringOf(PLXObject* object);
int32_t NumberOf(PLXObject* object);
int32_t CountOf(PLXObject* collection);
bool IsTypeOf(PLXObject* object, uint32_t type);

// Parses a plain (option 0) or "plxz" (option 2) document; the caller
// releases the result.
PLXObject* ParseDocument(const std::vector<uint8_t>& bytes, int32_t option);
std::vector<uint8_t> WriteDocument(PLXObject* object, int32_t option);
