# Writes OUTPUT, a C++ file that holds the report's assets of the folder ASSETS as text
# (webreport/report_assets.h declares them):
#
#   cmake -DASSETS=DIR -DOUTPUT=FILE -P embed_assets.cmake
set(assets
    "reportErrorRecorder error_recorder.js"
    "reportStyle report.css"
    "reportScript report.js")
set(text "// Written by webreport/assets/embed_assets.cmake from the files of webreport/assets/.\n")
string(APPEND text "#include \"webreport/report_assets.h\"\n\nnamespace varnostelk {\n\n")
foreach(asset ${assets})
  separate_arguments(asset)
  list(GET asset 0 name)
  list(GET asset 1 file)
  file(READ ${ASSETS}/${file} content)
  # The text stands in a raw string literal, and the page's own script and style elements.
  foreach(forbidden ")~asset\"" "</script" "</style")
    string(FIND "${content}" "${forbidden}" found)
    if(NOT found EQUAL -1)
      message(FATAL_ERROR "${ASSETS}/${file} holds '${forbidden}', which it cannot")
    endif()
  endforeach()
  string(APPEND text "const std::string_view ${name} = R\"~asset(${content})~asset\";\n\n")
endforeach()
string(APPEND text "}  // namespace varnostelk\n")
file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
