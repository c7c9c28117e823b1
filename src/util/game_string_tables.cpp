/*
 * Defines the literal lists declared in GameStringTables. A list is searched by exact text and
 * hands back the stored copy, so an entry and the key used to fetch it must be spelled alike.
 */
#include "util/game_string_tables.hpp"

namespace lanehold {

// Odd spellings here are part of the key: a lookup for text that differs by one letter gets the
// empty string and an error in the log.
const lanehold::StringTable GameStringTables::strTag = {"Player",
                                                        "Enemie",
                                                        "Allies",
                                                        "PosSpawnAlliesType1",
                                                        "PosSpawnAlliesType2",
                                                        "PosSpawnAlliesType3",
                                                        "Wall"};

// Numbers go in unpadded: "{0}d:{1}h" filled with 2 and 5 reads "2d:5h".
const lanehold::StringTable GameStringTables::strCommons = {
    "ID: {0}",     "ver: {0}",      "atk",
    "{0} {1}-{2}", "{0}-{1}",       "{0} {1}",
    "{0}s",        "lvl.{0}",       "{0}/{1}",
    "{0}/{1}/{2}", "({0}/{1})",     "+{0}",
    "Stage{0}",    "{0}%",          "?",
    "??",          "???",           "hp: +{0}%",
    "{0}hp/s",     "atk: +{0}%",    "hp & atk: +{0}%",
    "as: +{0}%",   "+{0}%",         "{0}d:{1}h",
    "{0}h:{1}m",   "{0}:{1}:{2}s",  "{0}:{1}s",
    "{0}/s",       "Difficulty{0}", "Level{0}",
    "x{0}",        "head/{0}",      "{0}m",
    "+{0}m",       "{0}(+{1})"};

const lanehold::StringTable GameStringTables::strNameAnims = {"show", "hiden", "idle"};

const lanehold::StringTable GameStringTables::strNameSpines = {
    "idle", "walk", "move", "run", "attack", "attack2", "skill", "cazy", "hit", "die"};

}  // namespace lanehold
