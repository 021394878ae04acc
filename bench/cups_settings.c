/* The peer of one settings change (`qsvl settings NAME dmCopies=N`): a program on libcups
 * that does the same work for a queue's options file. It reads the saved options (a file of
 * "name=value" lines), opens the PPD file, marks its defaults and the saved options, marks
 * the one change, checks the conflicts and writes the options file back (a temporary file,
 * then a rename, as our store writes).
 *
 *   cups_settings PPD OPTIONS-FILE NAME=VALUE
 *
 * Built by bench/setup when the CUPS development library is installed; run by
 * bench/settings_run. Exits non-zero when the PPD file cannot be read. */
#include <cups/cups.h>
#include <cups/ppd.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: cups_settings PPD OPTIONS-FILE NAME=VALUE\n");
        return 2;
    }
    cups_option_t* options = NULL;
    int count = 0;
    FILE* in = fopen(argv[2], "r");
    if (in != NULL) {
        char line[1024];
        while (fgets(line, sizeof line, in) != NULL) {
            line[strcspn(line, "\r\n")] = 0;
            count = cupsParseOptions(line, count, &options);
        }
        fclose(in);
    }
    ppd_file_t* ppd = ppdOpenFile(argv[1]);
    if (ppd == NULL) {
        fprintf(stderr, "cups_settings: cannot read %s\n", argv[1]);
        return 1;
    }
    ppdMarkDefaults(ppd);
    cupsMarkOptions(ppd, count, options);
    count = cupsParseOptions(argv[3], count, &options);
    cupsMarkOptions(ppd, count, options);
    const int conflicts = ppdConflicts(ppd);
    char temp[4096];
    snprintf(temp, sizeof temp, "%s.tmp%d", argv[2], (int)getpid());
    FILE* out = fopen(temp, "w");
    if (out == NULL) return 1;
    for (int i = 0; i < count; ++i) fprintf(out, "%s=%s\n", options[i].name, options[i].value);
    if (fclose(out) != 0 || rename(temp, argv[2]) != 0) return 1;
    cupsFreeOptions(count, options);
    ppdClose(ppd);
    return conflicts < 0 ? 1 : 0;
}
