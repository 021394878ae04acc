# The compiled-in tables of the settings library are data: the .tsv files of this
# folder, one table per file. gen_tables.py checks them and turns them into C++ in
# the build tree; the generated sources join the library qsvl_common. The numbers
# the tables assign reach code through table_ids.h, in a folder of its own that
# qsvl_common publishes to its users.
set(QSVL_TABLES_DIR ${CMAKE_CURRENT_LIST_DIR})
set(QSVL_TABLES_OUT ${CMAKE_CURRENT_BINARY_DIR}/generated_tables)
set(QSVL_TABLE_IDS_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated_ids)

set(QSVL_TABLE_INPUTS ${QSVL_TABLES_DIR}/gen_tables.py)
foreach(table value_names symbols resource_names items value_maps pages controls control_lists item_domains)
  list(APPEND QSVL_TABLE_INPUTS ${QSVL_TABLES_DIR}/${table}.tsv)
endforeach()

set(QSVL_GENERATED_TABLE_SOURCES)
foreach(source table_value_names table_symbols table_resource_names table_items table_value_maps
               table_pages table_control_lists table_item_domains table_controls_1 table_controls_2)
  list(APPEND QSVL_GENERATED_TABLE_SOURCES ${QSVL_TABLES_OUT}/${source}.cpp)
endforeach()

add_custom_command(
  OUTPUT ${QSVL_GENERATED_TABLE_SOURCES} ${QSVL_TABLES_OUT}/tables_internal.h ${QSVL_TABLE_IDS_DIR}/table_ids.h
  COMMAND ${Python3_EXECUTABLE} ${QSVL_TABLES_DIR}/gen_tables.py ${QSVL_TABLES_DIR} ${QSVL_TABLES_OUT}
          ${QSVL_TABLE_IDS_DIR}
  DEPENDS ${QSVL_TABLE_INPUTS}
  COMMENT "Generating the compiled-in settings tables"
  VERBATIM)
