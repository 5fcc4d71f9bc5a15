#pragma once
// Hands the lower layers what the subsystems above them own: the column types of the cell
// formatter (document and item kinds, account numbers), the reports of the reports window, the
// window a vessel opens and the own company that pages print. The program calls it first thing at
// start-up, the test and benchmark programs before their first window: the widget kit, the
// reports window, the cellar and the printing layer know no subsystem above them.

void registerSubsystems();
