// The names the bots carry. A bot's name is drawn from entries 0 to 98 (entry 99 only when the
// draw rounds up), and the default leaderboard rows take theirs from here by index.
#include "game/state/DateSave.h"

// String literals: the texts live as long as the process, so pointers into the pool never dangle.
const char* const DateSave::namePool[DateSave::kNamePoolSize] = {
    "Bertil",   "Oskar",  "Greta",   "Henrik",      "Liesel",  "Matteo",   "Ingrid",  "Tobias",
    "Selma",    "Rasmus", "Freya",   "José",        "Kasimir", "Leni",     "Arvid",   "Hedda",
    "Milan",    "Sigrun", "Anton",   "Paula",       "Emil",    "Renée",    "Jonas",   "Tilde",
    "Viggo",    "Nora",   "Marta",   "Lorenz",      "Ylva",    "Bruno",    "Clara",   "Dorian",
    "Elif",     "Fabian", "Gunnar",  "Helka",       "Ivo",     "Inés",     "Jarle",   "Katrin",
    "Lasse",    "Magnus", "Nils",    "Odile",       "Pavel",   "Quirin",   "Runa",    "Stellan",
    "Tamsin",   "Ulrike", "Valter",  "Wilma",       "Xaver",   "Zoé",      "Agnes",   "Benedikt",
    "Cosima",   "Dag",    "Edda",    "Folke",       "Gisela",  "Hakon",    "Ilse",    "Jorun",
    "Konrad",   "Linnea", "Malte",   "Álvaro",      "Marta",   "Niklas",   "Ottilie", "Per",
    "Rosalind", "Sune",   "Thea",    "Ulf",         "Vibeke",  "Wendelin", "Noémi",   "Alma",
    "Birgit",   "Caspar", "Dagny",   "Eskil",       "Frida",   "Gorm",     "Halvard", "Irmgard",
    "Joakim",   "Andrés", "Kjell",   "Liv",         "Mads",    "Nanna",    "Orla",    "Piet",
    "Ragna",    "Sven",   "Torvald", "Maximiliane",
};
