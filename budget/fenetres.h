// Registers the budget windows in the catalogue of windows
// (platform/forms/catalogue.h): Form2 (chapters), Articles, New_Rect (receipts),
// D_Fonct (operating expenses), Transf_2 (credit transfer entry), Q_Art (article
// picker), the reference lists, the deletions, the credit recap, the transfer
// list and the corrections. Called once by the program at start; each opening
// places itself from the main window of that moment.
#pragma once

namespace budget {

void Enregistrer_fenetres_budget();

}  // namespace budget
