// The fitted-paper list, compiled from the configuration's fitted_papers.def, whose path
// the build gives as QSVL_FITTED_PAPERS_DEF. The rows are read twice: the papers of the
// smaller targets first, then, after the separator, those of the larger ones.
#include "settings/fitted_papers.h"

#ifndef QSVL_FITTED_PAPERS_DEF
#error "QSVL_FITTED_PAPERS_DEF names the configuration's fitted-paper table"
#endif

namespace {

constexpr DWORD kFittedPapers[] = {
#define FIT_TO_SMALLER(paper) paper,
#define FIT_TO_LARGER(paper)
#include QSVL_FITTED_PAPERS_DEF
#undef FIT_TO_SMALLER
#undef FIT_TO_LARGER
    kFittedPaperSeparator,
#define FIT_TO_SMALLER(paper)
#define FIT_TO_LARGER(paper) paper,
#include QSVL_FITTED_PAPERS_DEF
#undef FIT_TO_SMALLER
#undef FIT_TO_LARGER
    0};

}  // namespace

std::span<const DWORD> CfgGetFittedPaperList() { return kFittedPapers; }
