# The layers: which folders each folder may link and include.
set(TV_PLATEFORME platform/runtime platform/dao platform/forms platform/system platform/reports)
set(TV_FENETRES shell budget beneficiaries loans ccp lists journal coop)
# Component libraries of a window folder that other subsystems may use: the
# beneficiary card's pieces (identity, tabs, balances, searches); the aid, loan
# and repayment operations, which the card, the control sheet and the debit
# imports all run; the shop's stock and the beneficiaries' cooperative sales;
# the chapter panel of the grant and operating-expense windows.
# A component folder uses only platform/ and store/, never the windows around
# it nor another component.
set(TV_COMPOSANTS beneficiaries/fiche loans/operations coop/ventes budget/chapitres)
# The window folders that may use each component.
set(TV_UTILISATEURS_beneficiaries/fiche beneficiaries loans lists)
set(TV_UTILISATEURS_loans/operations beneficiaries loans ccp)
set(TV_UTILISATEURS_coop/ventes beneficiaries coop)
set(TV_UTILISATEURS_budget/chapitres budget loans)

# The folders a folder may link and include, besides itself.
function(tv_couches_permises dossier resultat)
  if(dossier STREQUAL "platform/runtime")
    set(p "")
  elseif(dossier STREQUAL "platform/dao" OR dossier STREQUAL "platform/forms")
    set(p platform/runtime)
  elseif(dossier STREQUAL "platform/system")
    set(p platform/runtime platform/forms)
  elseif(dossier STREQUAL "platform/reports")
    set(p platform/runtime platform/dao platform/forms)
  elseif(dossier STREQUAL "store")
    set(p platform/runtime platform/dao platform/forms platform/reports)
  elseif(dossier IN_LIST TV_COMPOSANTS)
    set(p ${TV_PLATEFORME} store)
  elseif(dossier IN_LIST TV_FENETRES)
    set(p ${TV_PLATEFORME} store)
    foreach(composant ${TV_COMPOSANTS})
      if(dossier IN_LIST TV_UTILISATEURS_${composant})
        list(APPEND p ${composant})
      endif()
    endforeach()
  else()
    set(p ${TV_PLATEFORME} store ${TV_FENETRES} ${TV_COMPOSANTS})
  endif()
  set(${resultat} ${p} PARENT_SCOPE)
endfunction()
