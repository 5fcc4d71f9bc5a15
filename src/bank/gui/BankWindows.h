#pragma once
// Hands the invoice list the bank statements window it opens. Called once at start by
// registerSubsystems.
void registerBankWindows();
