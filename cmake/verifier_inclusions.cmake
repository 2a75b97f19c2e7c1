# cmake -DRACINE=<source tree> -P verifier_inclusions.cmake
#
# Fails when a file of a layered folder includes a "folder/..." header of a folder
# it may not use (cmake/couches_regles.cmake), or an inner header of the platform
# (the Qt face, the inside of the database layer) from outside its own folder.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/couches_regles.cmake)

set(fautes "")
foreach(dossier ${TV_PLATEFORME} store ${TV_FENETRES})
  tv_couches_permises(${dossier} permises)
  file(GLOB_RECURSE fichiers ${RACINE}/${dossier}/*.h ${RACINE}/${dossier}/*.cpp)
  foreach(fichier ${fichiers})
    file(STRINGS ${fichier} lignes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(ligne ${lignes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" chemin "${ligne}")
      if(chemin MATCHES "^platform/([^/]+)/")
        set(inclus platform/${CMAKE_MATCH_1})
      elseif(chemin MATCHES "^([^/]+)/")
        set(inclus ${CMAKE_MATCH_1})
      else()
        continue()  # a header beside the file
      endif()
      if(inclus STREQUAL dossier)
        continue()
      endif()
      file(RELATIVE_PATH nom ${RACINE} ${fichier})
      if(chemin MATCHES "^platform/forms/qt/" OR
         chemin MATCHES "^platform/dao/(dao_impl|recordset_impl|jet_sql|jet_functions)\\.h$")
        list(APPEND fautes "${nom} includes ${chemin}, an inner header of ${inclus}/")
      elseif(NOT inclus IN_LIST permises)
        list(APPEND fautes "${nom} includes ${chemin}: ${dossier}/ may use only ${permises}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(fautes)
  list(JOIN fautes "\n  " texte)
  message(FATAL_ERROR "Layers: includes across the layers:\n  ${texte}")
endif()
