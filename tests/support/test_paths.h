// Test support: where tests find the project's files and the libraries the build made. The
// paths are kept in one generated source file in the build folder (test_paths.cpp), so that
// no other compile line carries an absolute path and a clone in another folder reuses the
// compiler cache.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A file under the source root.
std::string SourcePath(std::string_view relative);

// The bytes of a reference model file (models/<file>); empty when it cannot be read.
std::string ReferenceModelText(std::string_view file);

// A reference printer model with the chapter dialog's entries the reference models leave out
// (its trays, paper type and list buttons), for the tests of the chapter code; and the model
// data INI giving each driver a chapter list of 50 entries on up to 3 trays (the copier) or 2
// trays (the monochrome printer).
std::string ReferenceModelWithChapters(std::string_view file);
std::string ReferenceModelIniWithChapters();

// The file the build made for a library target of ours (a component stand-in, the graphics
// driver, a test module), by its CMake target name; empty when this build has none.
std::string BuiltLibrary(std::string_view target);

// The resource modules this build made: {DLL name, library file}.
std::vector<std::pair<std::string, std::string>> BuiltResourceModules();
