/*
 * Talvex2Q7Conv: converts the field data of a survey job (a Talvex file,
 * the XML written by a field data collector) into a Q7 file (fixed-width
 * lines of 121 bytes) or a Vorn file (label=text lines).
 *
 * The library keeps no state between calls; separate calls on separate
 * files may run on separate threads at the same time. A call converting a
 * large file may use a second thread of its own, which has ended before
 * the call returns.
 */
#ifndef TALVEX2Q7CONV_H_
#define TALVEX2Q7CONV_H_

#if defined(_WIN32)
#define TALVEX_CALL __stdcall
#else
#define TALVEX_CALL
#endif

#if defined(TALVEX_BUILDING_LIBRARY) && !defined(_WIN32)
#define TALVEX_API __attribute__((visibility("default")))
#else
#define TALVEX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Converts the Talvex file at inputPath into a Q7 file at outputPath.
 *
 * Returns 0 when the file was converted and 1 when the conversion failed.
 * On failure no file is left at outputPath (an existing one has been
 * deleted, except when outputPath names the input file itself: then nothing
 * on disk is changed), and the message is reported through every channel
 * the caller asked for:
 *   - showMessageBox non-zero: on Windows a warning message box captioned
 *     "Talvex to Q7 conversion error" (the call returns when the user
 *     closes it); on Linux the line "warning: <caption>: <message>" on
 *     standard error.
 *   - errorText non-null and errorTextSize > 0: the message, cut to
 *     errorTextSize - 1 bytes, NUL-terminated and NUL-padded up to
 *     errorTextSize bytes. errorTextSize <= 0 writes nothing. A successful
 *     run leaves the buffer untouched.
 *   - "\nPluvex: <message>\n\n" on standard output, unless the calling
 *     process's environment variable TALVEX2Q7CONV_CONSOLE is exactly "0"
 *     (read at each call, so a host may set it at any time; on Windows it
 *     is read with GetEnvironmentVariableA, so a value set with
 *     SetEnvironmentVariable, or with a C library's putenv, is seen).
 *     Any other value, or none, prints the line.
 * What outputPath names decides what is replaced. A regular file (or the
 * file a symbolic link there leads to; the link stays) is deleted before
 * the run and replaced by a new file, with the permissions the umask gives,
 * that appears only when it is complete: a run that ends in any way, even
 * killed, leaves no partial output and no temporary file. A device or pipe
 * (such as /dev/null, /dev/stdout or NUL) is never deleted or replaced: on
 * success the output is written into it, on failure nothing is. A
 * directory is refused. A closed standard output or pipe never raises
 * SIGPIPE in the calling process; the write just fails.
 * Both paths are byte strings passed to the C library as they are. The
 * caller keeps ownership of every argument; the library keeps no pointer.
 *
 * On Windows the paths are in the process's ANSI code page (GetACP(); 1252
 * on Western European systems), like those of every "A" function of
 * Windows: under code page 1252 the C string
 * "C:\\Jobs\\Gr\xFC" "nfl\xE4" "che.xml" names the file Gruenflaeche.xml
 * spelled with the umlauts u and a (bytes FC and E4 in 1252; in UTF-8 they
 * would name another file). A character outside that code page has no
 * spelling in it; WideCharToMultiByte puts '?' in its place, which names no
 * file, so the conversion fails ("cannot open the file ..." for the input,
 * "cannot write the file ..." for the output) and writes nothing. To reach
 * such a file a host can:
 *   - pass the short 8.3 path of an existing file or folder
 *     (GetShortPathNameW, then WideCharToMultiByte): it is plain ASCII, but
 *     exists only where the volume keeps short names (GetShortPathNameW
 *     then returns the long name unchanged); for a new output file, name
 *     the file in ASCII inside the folder's short path, or convert to an
 *     ASCII name and rename the result with MoveFileW;
 *   - or run with UTF-8 as its ANSI code page (the application manifest's
 *     activeCodePage "UTF-8", Windows 10 version 1903 and later; GetACP()
 *     then returns 65001) and pass UTF-8 paths, which name every file.
 */
TALVEX_API int TALVEX_CALL Talvex2Q7ConvertFile(const char* inputPath, const char* outputPath,
                                                int showMessageBox, char* errorText,
                                                int errorTextSize);

/* The same as Talvex2Q7ConvertFile, writing a Vorn file. */
TALVEX_API int TALVEX_CALL Talvex2VornConvertFile(const char* inputPath, const char* outputPath,
                                                  int showMessageBox, char* errorText,
                                                  int errorTextSize);

/* Sizes of the buffers that TalvexGetVersion writes, terminator included. */
#define TALVEX_VERSION_TEXT_SIZE 35
#define TALVEX_COMMENT_TEXT_SIZE 256

/*
 * Reads the version of the host program (the executable of the calling
 * process, not this library).
 *
 * versionText (null, or TALVEX_VERSION_TEXT_SIZE bytes) receives
 * "V <major>.<minor, 2 digits> <build> " of the product version, followed by
 * "(test release)" when the version is marked as a prerelease; at most 35
 * bytes with the terminator. commentText (null, or TALVEX_COMMENT_TEXT_SIZE
 * bytes) receives the Comments string, cut to 255 bytes.
 *
 * Where the version comes from:
 *   - Windows: the executable's version resource (VS_FIXEDFILEINFO and the
 *     StringFileInfo block 000004b0).
 *   - Linux: a text file beside the executable named like it with
 *     ".version" added (for /opt/app/bin/survey: /opt/app/bin/survey.version)
 *     holding lines of the form
 *         ProductVersion=1.2.3.4
 *         Prerelease=1
 *         Comments=any text up to the line end
 *     Prerelease and Comments may be left out.
 *
 * Returns 1 when everything asked for was produced, 0 otherwise (no version
 * data at all, or the product version or comment is missing; what could be
 * read is still written).
 */
TALVEX_API int TALVEX_CALL TalvexGetVersion(char* versionText, char* commentText);

#ifdef __cplusplus
}
#endif

#endif /* TALVEX2Q7CONV_H_ */
