# Writes the three schema files into one C++ source as string constants.
# Usage: cmake -DSCHEMA_DIR=... -DOUTPUT=... -P embed_schema.cmake
set(text "// Generated from admin/schema/*.sql by embed_schema.cmake; do not edit.\n")
string(APPEND text "#include \"admin/embedded_schema.h\"\n\nnamespace admin::embedded {\n")
foreach(engine sqlserver postgresql sqlite)
  file(READ ${SCHEMA_DIR}/${engine}.sql sql)
  string(FIND "${sql}" ")sql\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${engine}.sql contains the raw-string delimiter )sql\"")
  endif()
  string(APPEND text "\nconst std::string_view ${engine} = R\"sql(${sql})sql\";\n")
endforeach()
string(APPEND text "\n}  // namespace admin::embedded\n")
file(WRITE ${OUTPUT} "${text}")
