# solvaro_pack_ui(<name> DIR <folder> [DEPENDS <target>...])
# Packs every file below <folder> into a static library <name> defining
# `const shell::EmbeddedAssets& packed::<name>()` (header "packed/<name>.hpp").
# The packer runs on every build but rewrites nothing while the folder's files
# are unchanged, so it also follows folders produced during the build.
function(solvaro_pack_ui name)
  cmake_parse_arguments(ARG "" "DIR" "DEPENDS" ${ARGN})
  set(root ${CMAKE_CURRENT_BINARY_DIR}/${name}_packed)
  set(out ${root}/packed)
  add_custom_target(${name}_pack
    COMMAND ui-pack ${ARG_DIR} ${out} ${name}
    BYPRODUCTS ${out}/${name}.cpp ${out}/${name}.hpp
    COMMENT "Packing ${ARG_DIR}"
    VERBATIM)
  if(ARG_DEPENDS)
    add_dependencies(${name}_pack ${ARG_DEPENDS})
  endif()
  add_library(${name} STATIC ${out}/${name}.cpp)
  add_dependencies(${name} ${name}_pack)
  target_compile_features(${name} PUBLIC cxx_std_23)
  # The table's types come from the shell's header, without linking the shell.
  target_include_directories(${name} PUBLIC ${root} ${CMAKE_BINARY_DIR}/include/shell)
endfunction()
