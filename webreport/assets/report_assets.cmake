# The report's script and styles are built into the program as text: the command that writes
# BINARY/webreport/report_assets.cpp from the files of webreport/assets/ (embed_assets.cmake),
# for the program's build and the fuzzing build alike. Sets OUT to that file.
function(varnostelk_report_assets repo binary out)
  set(folder ${repo}/webreport/assets)
  set(written ${binary}/webreport/report_assets.cpp)
  file(GLOB assets CONFIGURE_DEPENDS ${folder}/*.js ${folder}/*.css)
  add_custom_command(
    OUTPUT ${written}
    COMMAND ${CMAKE_COMMAND} -DASSETS=${folder} -DOUTPUT=${written} -P ${folder}/embed_assets.cmake
    DEPENDS ${assets} ${folder}/embed_assets.cmake
    COMMENT "Building the report's script and styles into the program")
  set(${out} ${written} PARENT_SCOPE)
endfunction()
