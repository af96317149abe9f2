# The product's version values, the same in the version block of each of its programs
# (the main program, the start program and the OPC server): the folders of the product
# (its documents folder with the crash report among them) are named from them.
set(OV_COMPANY_NAME "Orvano")
set(OV_PRODUCT_NAME "Orvano")
set(OV_PRODUCT_VERSION "11.2")
set(OV_FILE_VERSION "11.2.63.0")
set(OV_LEGAL_COPYRIGHT "Orvano")
set(OV_COMMENTS "orvano.example")

# ov_version_resource(<program> <description> <out-var>): generates the program's version
# block (the symbol OvVersionResource, handed to SetOwnVersionResource at start) and sets
# <out-var> to the source to add to the program.
function(ov_version_resource program description out_var)
  set(OV_INTERNAL_NAME ${program})
  set(OV_FILE_DESCRIPTION "${description}")
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${program}VersionResource.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/OvVersionResource.cpp.in ${file} @ONLY)
  set(${out_var} ${file} PARENT_SCOPE)
endfunction()
