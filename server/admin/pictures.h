#pragma once
// Small pictures for a few demo employees of each group, drawn here so that the demo needs no
// image files.
#include <vector>

#include "admin/people.h"
#include "db/connection.h"
#include "db/value.h"

namespace admin {

// A 16 x 16 24-bit BMP: a face-coloured disc on a background of the given colour.
db::Bytes portrait(unsigned char red, unsigned char green, unsigned char blue);

// Gives the first few employees of each group a portrait; returns how many got one.
int addPortraits(db::Connection& connection, const std::vector<Person>& people);

}  // namespace admin
