#include "app/main_window.hpp"

// The unpack page's three runs. They are wired to the unpack driver together with it; until then
// the buttons do nothing.

void TForm2::Button3Click() {}
void TForm2::Button4Click() {}
void TForm2::Button6Click() {}
