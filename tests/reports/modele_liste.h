// A list of expenses read through the Tampon keys, as the detailed lists print
// theirs: the engine's example of a joined list, for its tests and benchmark.
#pragma once

// Report template text, in the engine's own section-and-key form: it reads the Tampon rows and
// joins each one to its expense, and through that expense to the agent and the article, so each
// Tampon key prints one detail line. The footer computes only the count and the sum of the listed
// amounts. The amount before the period and the grand total are printed as given in textes ch6 and
// ch7, so whoever fills those must make ch7 agree with that sum. The amount formats and the ch6
// and ch7 fields end in a blank, which keeps a space at each right-aligned column's edge.
inline const char* const Modele_liste_tampon = R"M(
; Detailed list of aids and allowances.
; Tampon.num_chap holds the key of each listed expense; textes: ch1 to ch3 heading,
; ch4 title, ch5 period, ch6 amount before the period, ch7 total.

[report]
page    = A4 portrait
margins = 12 10 12 10
font    = "DejaVu Sans" 8.5
source  = Tampon
join    = Depenses on Tampon.num_chap = Depenses.num
join    = AGENTS on Depenses.num_agent = AGENTS.num
join    = Articles on Depenses.Num_Article = Articles.num

[report header]
height = 32
text x=0 y=0 w=120 bold size=9.5 "{textes.ch1}"
text x=0 y=4.5 w=120 "{textes.ch2}"
text x=0 y=9 w=120 "{textes.ch3}"
text x=120 y=0 w=70 right size=8 "Édité le {#today}"
text x=0 y=16 w=190 center bold size=14 "{textes.ch4}"
text x=0 y=23 w=190 center size=10 "{textes.ch5}"

[page header]
height = 8.5
box x=0 y=0 w=190 h=7 fill=#e6e9ee pen=0.3
text x=0 y=0.8 w=11 center bold "N°"
text x=12 y=0.8 w=20 center bold "Date"
text x=33 y=0.8 w=14 center bold "Art."
text x=48 y=0.8 w=52 bold "Libellé"
text x=101 y=0.8 w=56 bold "Bénéficiaire"
text x=158 y=0.8 w=31 right bold "Montant"

[detail]
height = 5.2
text x=0 w=10 right "{#line}"
text x=12 w=20 center "{Depenses.Date:dd/mm/yyyy}"
text x=33 w=14 center "{Articles.code}"
text x=48 w=52 "{Articles.libelle}"
text x=101 w=56 "{AGENTS.Nom} {AGENTS.Prenom}"
text x=158 w=31 right "{Depenses.montant:# ### ###.00 }"

[report footer]
height = 24
line x=110 y=1 w=80 pen=0.4
text x=60 y=2.5 w=97 right "Total de la liste ({count} lignes) :"
text x=158 y=2.5 w=31 right bold "{sum(Depenses.montant):# ### ###.00 }"
text x=60 y=8 w=97 right "Montant antérieur :"
text x=158 y=8 w=31 right "{textes.ch6} "
line x=110 y=14 w=80 pen=0.4
text x=60 y=15.5 w=97 right bold "Total général :"
text x=158 y=15.5 w=31 right bold "{textes.ch7} "

[page footer]
height = 7
line y=1 pen=0.3
text x=0 y=2 w=120 italic size=7.5 "{textes.ch4}"
text x=120 y=2 w=70 right size=7.5 "Page {#page} / {#pages}"
)M";
