# The layers of the program, as the build holds them.
#
#   platform/runtime   conversions, dates, files              (no Qt, no SQLite)
#   platform/dao       the database layer          <- runtime  (SQLite, privately)
#   platform/forms     controls, forms, desktop    <- runtime  (Qt face: Qt, privately)
#   platform/system    stand-ins for services      <- runtime forms  (Qt, privately)
#   platform/reports   report engine               <- runtime dao forms  (Qt, privately)
#   store              the database of the program <- runtime dao forms reports
#   components         beneficiaries/fiche (the beneficiary card's pieces),
#                      loans/operations, coop/ventes (operations shared by windows),
#                      budget/chapitres (the chapter panel of the entry windows)
#                      <- platform/*, store
#   windows            shell budget beneficiaries loans ccp lists journal coop
#                      <- platform/*, store, and libraries of their own folder;
#                         and the components each may use (couches_regles.cmake)
#   app                the program tamervila, main(): links everything
#
# Three checks make a wrong step fail the build:
#   - the libraries each folder links (tv_verifier_couches, at configure time);
#     Qt and SQLite never travel through a public link;
#   - the "folder/..." headers each folder includes (verifier_inclusions.cmake, a
#     build step of every build);
#   - a window library finds a <sqlite3.h> that stops the compilation, and finds
#     no Qt header at all (tv_regles_fenetres).

include(${CMAKE_CURRENT_LIST_DIR}/couches_regles.cmake)

# Headers that only platform/ may include: a window that includes one stops here.
set(TV_INTERDITS ${CMAKE_BINARY_DIR}/couches/interdits)
foreach(entete sqlite3.h sqlite3ext.h)
  file(WRITE ${TV_INTERDITS}/${entete}
    "#error \"${entete} belongs to platform/dao: window code reaches data through platform/dao/dao.h and store/\"\n")
endforeach()

# tv_regles_fenetres(<target>): the compilation of a window library: the
# forbidden headers first on its include path. Applied to every target of the
# window folders by tv_verifier_couches; tests/couches applies it to its probes.
function(tv_regles_fenetres cible)
  get_target_property(dirs ${cible} INCLUDE_DIRECTORIES)
  if(NOT dirs)
    set(dirs "")
  endif()
  list(REMOVE_ITEM dirs ${TV_INTERDITS})
  set_property(TARGET ${cible} PROPERTY INCLUDE_DIRECTORIES ${TV_INTERDITS} ${dirs})
endfunction()

# The folder of a target of ours, relative to the source tree ("" for others).
function(tv_dossier_de cible resultat)
  set(d "")
  if(TARGET ${cible})
    get_target_property(importee ${cible} IMPORTED)
    get_target_property(alias ${cible} ALIASED_TARGET)
    if(alias)
      set(cible ${alias})
    endif()
    if(NOT importee)
      get_target_property(src ${cible} SOURCE_DIR)
      file(RELATIVE_PATH d ${CMAKE_SOURCE_DIR} ${src})
    endif()
  endif()
  set(${resultat} "${d}" PARENT_SCOPE)
endfunction()

function(tv_verifier_cible cible dossier)
  tv_couches_permises(${dossier} permises)
  get_target_property(liens ${cible} LINK_LIBRARIES)
  get_target_property(publics ${cible} INTERFACE_LINK_LIBRARIES)
  if(NOT liens)
    set(liens "")
  endif()
  if(NOT publics)
    set(publics "")
  endif()
  foreach(lien ${liens})
    if(lien MATCHES "^\\$<")
      continue()
    endif()
    if(lien MATCHES "^Qt6?::" OR lien MATCHES "^SQLite::" OR lien MATCHES "sqlite3$")
      if(lien MATCHES "^Qt")
        set(admis platform/forms platform/system platform/reports app)
      else()
        set(admis platform/dao)
      endif()
      if(NOT dossier IN_LIST admis)
        message(FATAL_ERROR "Layers: ${cible} (${dossier}/) links ${lien}, which only ${admis} may link.")
      endif()
      if(lien IN_LIST publics AND NOT dossier STREQUAL "app")
        message(FATAL_ERROR "Layers: ${cible} (${dossier}/) links ${lien} PUBLIC; "
                            "it must stay PRIVATE to its library.")
      endif()
      continue()
    endif()
    tv_dossier_de(${lien} dossier_lien)
    if(dossier_lien STREQUAL "" OR dossier_lien STREQUAL dossier)
      continue()
    endif()
    if(NOT dossier_lien IN_LIST permises)
      list(JOIN permises ", " permises)
      message(FATAL_ERROR "Layers: ${cible} (${dossier}/) links ${lien} (${dossier_lien}/), "
                          "which is not below it. It may link: ${permises}.")
    endif()
  endforeach()
endfunction()

# Checks the links of every target of the layered folders and gives the window
# targets their compilation rules. Called once, after every folder is added.
function(tv_verifier_couches)
  foreach(dossier ${TV_PLATEFORME} store ${TV_FENETRES} ${TV_COMPOSANTS} app)
    get_property(cibles DIRECTORY ${CMAKE_SOURCE_DIR}/${dossier} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(cible ${cibles})
      get_target_property(type ${cible} TYPE)
      if(type STREQUAL "UTILITY")
        continue()
      endif()
      tv_verifier_cible(${cible} ${dossier})
      if((dossier IN_LIST TV_FENETRES OR dossier IN_LIST TV_COMPOSANTS) AND NOT type STREQUAL "INTERFACE_LIBRARY")
        tv_regles_fenetres(${cible})
      endif()
    endforeach()
  endforeach()

  # The includes, checked at every build.
  set(sources "")
  foreach(dossier ${TV_PLATEFORME} store ${TV_FENETRES} app)
    file(GLOB_RECURSE s CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${dossier}/*.h ${CMAKE_SOURCE_DIR}/${dossier}/*.cpp)
    list(APPEND sources ${s})
  endforeach()
  set(temoin ${CMAKE_BINARY_DIR}/couches/inclusions.ok)
  add_custom_command(OUTPUT ${temoin}
    COMMAND ${CMAKE_COMMAND} -DRACINE=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/verifier_inclusions.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${temoin}
    DEPENDS ${sources} ${CMAKE_SOURCE_DIR}/cmake/verifier_inclusions.cmake
    COMMENT "Checking the includes of each layer"
    VERBATIM)
  add_custom_target(couches_inclusions ALL DEPENDS ${temoin})
endfunction()
