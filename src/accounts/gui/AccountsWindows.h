#pragma once
// Hands the warehouse plan the transfer-note list it opens. Called once at start by
// registerSubsystems.
void registerAccountsWindows();
