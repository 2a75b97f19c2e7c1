// Registers the budget windows in the main window's catalogue of windows:
// Form2 (chapters), Articles, New_Rect (receipts), D_Fonct (operating
// expenses), Transf_2 (credit transfer entry) and Q_Art (article picker).
// Called once by main(), after the main window exists or before: each opening
// places itself from the main window of that moment.
#pragma once

namespace budget {

void Enregistrer_fenetres_budget();

}  // namespace budget
