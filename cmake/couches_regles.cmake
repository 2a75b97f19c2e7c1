# The layers: which folders each folder may link and include.
set(TV_PLATEFORME platform/runtime platform/dao platform/forms platform/system platform/reports)
set(TV_FENETRES shell budget beneficiaries loans ccp lists journal coop)
# Component libraries of a window folder that the subsystems built on it may
# use: the beneficiary card's pieces (identity, tabs, balances, searches),
# shared by the card, the read-only card and the windows that pick or show a
# beneficiary. A component folder uses only what its own folder may use, and
# never the windows around it.
set(TV_COMPOSANTS beneficiaries/fiche)
# The folders that build on the register, and may use its components.
set(TV_SUR_FICHE beneficiaries loans lists)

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
  elseif(dossier IN_LIST TV_SUR_FICHE)
    set(p ${TV_PLATEFORME} store ${TV_COMPOSANTS})
  elseif(dossier IN_LIST TV_FENETRES)
    set(p ${TV_PLATEFORME} store)
  else()
    set(p ${TV_PLATEFORME} store ${TV_FENETRES} ${TV_COMPOSANTS})
  endif()
  set(${resultat} ${p} PARENT_SCOPE)
endfunction()
