#pragma once
// The two printed lists of repair orders in progress that the main menu starts: the ones the CCC
// estimating system lists in its "rolist.csv" (through the scratch database "ccc.mdb") and every
// open bill of the program database. Both import the CCC list first, preview the list, ask
// whether to print it and then print it and write its PDF and JPEG copies as the repair-order
// document settings say. A failing step is logged as "Error in <routine> - <text>" and the next
// step runs.
namespace tb {

void PrintActiveCCCROList();
void PrintActiveOpenROList();

} // namespace tb
