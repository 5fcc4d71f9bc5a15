#pragma once
// Hands the cellar's forms the warehouse windows they open: the batch dialog's row that adds a
// bottle model. Called once at start by registerSubsystems.
void registerWarehouseWindows();
