// The system in a browser tab: the programs of the table in one page.
#include "program_table.h"
#include "web.h"

int main() { platform::run_in_page(apps::kPrograms); }
