"""Same sources, same bytes: builds Quillon.dll, its import library and its symbols once
more in a scratch tree of their own, with the toolchain and build type of the build under
test, and compares each file with that build's, byte for byte. TOOLCHAIN_ARGUMENTS are the
build's -DCMAKE_TOOLCHAIN_FILE=... and the -D settings its toolchain file reads.

The program databases of the clang builds hold each compiler command line, which names the
source tree but no folder of the build tree, and the linker's, which names none (the DLL
names its database by a hash of its content): another build tree of the same source tree
gives the same bytes for them as well.

    check_reproducible.py SOURCE_DIR BUILD_TYPE SCRATCH_DIR QUILLON_DLL IMPORT_LIBRARY SYMBOLS TOOLCHAIN_ARGUMENTS...
"""

import filecmp
import os
import shutil
import subprocess
import sys


def build(source, build_type, scratch, toolchain_arguments):
    shutil.rmtree(scratch, ignore_errors=True)
    subprocess.run(["cmake", "-S", source, "-B", scratch, "-G", "Ninja", *toolchain_arguments,
                    f"-DCMAKE_BUILD_TYPE={build_type}", "-DQUILLON_DLL_ONLY=ON"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", scratch, "-j", "4", "--target", "Quillon"], check=True,
                   stdout=subprocess.DEVNULL)


def main():
    arguments = sys.argv[1:]
    if len(arguments) < 7:
        sys.exit(__doc__)
    source, build_type, scratch = arguments[:3]
    built_files = arguments[3:6]
    toolchain_arguments = arguments[6:]
    names = [os.path.basename(built) for built in built_files]
    build(source, build_type, scratch, toolchain_arguments)
    differing = [name for name, built in zip(names, built_files)
                 if not filecmp.cmp(built, os.path.join(scratch, "boundary", name), shallow=False)]
    if differing:
        sys.exit(f"built twice, these differ: {', '.join(differing)}")
    print(f"{', '.join(names)} built twice: the same bytes")
    shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
