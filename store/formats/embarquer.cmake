# Writes SORTIE, a C++ source holding every file of FICHIERS (the schemas kept in
# store/formats) as text: store::formats::Fichiers, named by their file name without
# ".sql".
set(texte "// Written by store/formats/embarquer.cmake from store/formats/*.sql.\n#include <cstddef>\n\nnamespace store::formats {\nstruct Fichier {\n    const char* nom;\n    const char* texte;\n};\nextern const Fichier Fichiers[];\nextern const size_t Nombre_fichiers;\nconst Fichier Fichiers[] = {\n")
set(nombre 0)
foreach(f ${FICHIERS})
  get_filename_component(nom ${f} NAME_WE)
  file(READ ${f} contenu)
  string(FIND "${contenu}" ")tv\"" fin)
  if(NOT fin EQUAL -1)
    message(FATAL_ERROR "${f} holds the end mark of a raw string")
  endif()
  string(APPEND texte "    {\"${nom}\", R\"tv(${contenu})tv\"},\n")
  math(EXPR nombre "${nombre} + 1")
endforeach()
string(APPEND texte "};\nconst size_t Nombre_fichiers = ${nombre};\n}  // namespace store::formats\n")
file(WRITE ${SORTIE}.tmp "${texte}")
file(COPY_FILE ${SORTIE}.tmp ${SORTIE} ONLY_IF_DIFFERENT)
file(REMOVE ${SORTIE}.tmp)
