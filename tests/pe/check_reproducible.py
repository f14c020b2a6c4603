"""Same sources, same bytes: builds Quillon.dll and its import library once more in a
scratch tree of their own, with the toolchain and build type of the build under test, and
compares both files with that build's, byte for byte. TOOLCHAIN_ARGUMENTS are the build's
-DCMAKE_TOOLCHAIN_FILE=... and the -D settings its toolchain file reads.

    check_reproducible.py SOURCE_DIR BUILD_TYPE QUILLON_DLL IMPORT_LIBRARY SCRATCH_DIR TOOLCHAIN_ARGUMENTS...
"""

import filecmp
import os
import shutil
import subprocess
import sys


def main():
    if len(sys.argv) < 7:
        sys.exit(__doc__)
    source, build_type, dll, import_library, scratch = sys.argv[1:6]
    toolchain_arguments = sys.argv[6:]
    shutil.rmtree(scratch, ignore_errors=True)
    subprocess.run(["cmake", "-S", source, "-B", scratch, "-G", "Ninja", *toolchain_arguments,
                    f"-DCMAKE_BUILD_TYPE={build_type}", "-DQUILLON_DLL_ONLY=ON"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", scratch, "-j", "4", "--target", "Quillon"], check=True,
                   stdout=subprocess.DEVNULL)
    differing = []
    for built in (dll, import_library):
        again = os.path.join(scratch, "boundary", os.path.basename(built))
        if not filecmp.cmp(built, again, shallow=False):
            differing.append(os.path.basename(built))
    if differing:
        sys.exit(f"built twice, these differ: {', '.join(differing)}")
    print(f"{os.path.basename(dll)} and {os.path.basename(import_library)} built twice: the same bytes")
    shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
