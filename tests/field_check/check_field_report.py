"""quillon-check.exe under Wine, as a person runs it but without its questions, and the report
it writes. With the kit's provider registered, in each of the provider's delivery forms
(QUILLON_SIM_DELIVERY), the report must say on which thread each completion arrived, as the
form has it: the UI thread that attached the handler, from its message loop, or another
thread. Without the provider (a prefix of the kit's script where no class is registered), it
must say plainly that the platform's classes are missing, end cleanly and still write its
report.

    check_field_report.py handler-apartment|completing-thread|classes-missing \
        PREFIX_SCRIPT PREFIX PROVIDER_DLL CHECK_EXE WORK_DIR
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

# The run's limit: the check waits 20 s at most for each of its three completions.
TIME_LIMIT = 240

# What the report must say, by the form set: each key's value begins with one of the texts.
EXPECTED = {
    "handler-apartment": {
        "platform_classes": ["present"],
        "ui_thread_apartment": ["main STA", "STA"],
        "folder_lookup_completion": ["ui-thread-message-loop"],
        "file_lookup_completion": ["ui-thread-message-loop"],
        # Attached from the UI thread inside the file's handler, the launch may complete first,
        # and its handler is then called inside put_Completed: either way on the UI thread.
        "launch_completion": ["ui-thread-message-loop", "ui-thread-inline"],
        "completion_delivery": ["attaching-apartment"],
        # The answers given, each to its question in the order asked.
        "probe_sheet_seen": ["yes (given on the command line)"],
        "probe_viewer_seen": ["no (given on the command line)"],
        "share_sheet_seen": ["no (given on the command line)"],
        "viewer_seen": ["yes (given on the command line)"],
    },
    "completing-thread": {
        "platform_classes": ["present"],
        "folder_lookup_completion": ["other-thread"],
        "file_lookup_completion": ["other-thread"],
        "launch_completion": ["other-thread"],
        "completion_delivery": ["completing-thread"],
        "probe_sheet_seen": ["not asked (--no-questions)"],
        "probe_viewer_seen": ["not asked (--no-questions)"],
        "share_sheet_seen": ["not asked (--no-questions)"],
        "viewer_seen": ["not asked (--no-questions)"],
    },
    "classes-missing": {
        "platform_classes": ["missing: the platform's classes are missing"],
        "completion_delivery": ["unknown (the platform's classes are missing)"],
        "probe_sheet_seen": ["not asked (the platform's classes are missing)"],
        "probe_viewer_seen": ["not asked (the platform's classes are missing)"],
        "share_this_list": ["returned 0"],
        "launch_image_viewer": ["returned 0"],
        "share_sheet_seen": ["not asked (ShareThisList returned 0)"],
        "viewer_seen": ["not asked (LaunchImageViewer returned 0)"],
        "temporary_files": ["removed"],
    },
}

# Where the provider serves the classes, every step the check takes from a completion's
# thread is accepted, and the library's calls start.
SERVED = {
    "folder_lookup_outcome": ["completed, GetResults 0x00000000"],
    "file_lookup_outcome": ["completed, GetResults 0x00000000"],
    "get_for_window_from_folder_completion": ["0x00000000"],
    "add_data_requested_from_folder_completion": ["0x00000000"],
    "show_share_ui_for_window_from_folder_completion": ["0x00000000"],
    "remove_data_requested": ["0x00000000"],
    "launch_outcome": ["completed, GetResults 0x00000000"],
    "handlers_released": ["yes"],
    "share_this_list": ["returned 1"],
    "launch_image_viewer": ["returned 1"],
    "launch_failure_message": ["none"],
    "temporary_files": ["removed"],
}


def windows_path(path):
    # Wine's Z: drive is the root.
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run_watched(command, environment, output_path):
    """The command's exit status, for at most TIME_LIMIT seconds. Its output goes to a file,
    never a pipe, and the watchdog waits on the process: a Wine process that inherited a
    pipe could hold it open after the check ended. Past the limit the prefix script is
    asked to end the program, then ended."""
    with open(output_path, "w") as output:
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT,
                                   env=environment)
        try:
            return process.wait(timeout=TIME_LIMIT)
        except subprocess.TimeoutExpired:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
            return None


def remove_prefix(prefix, environment):
    """Ends the Wine session of a prefix of this test's own and removes the prefix: a prefix
    is 0.6 GB (32-bit) to 1.3 GB (64-bit), and a fresh one is a copy of the template."""
    session = dict(environment, WINEPREFIX=prefix)
    subprocess.run(["wineserver", "-k"], env=session, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60)
    subprocess.run(["wineserver", "-w"], env=session, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60)
    shutil.rmtree(prefix, ignore_errors=True)
    for leftover in (prefix + ".lock", prefix + ".session.lock"):
        if os.path.exists(leftover):
            os.remove(leftover)


def read_report(path):
    """The report's lines as (key, value), each line checked to be "key: value"."""
    lines = []
    problems = []
    with open(path, encoding="utf-8", newline="") as report:
        text = report.read()
    for line in text.split("\r\n")[:-1] if text.endswith("\r\n") else text.split("\r\n"):
        match = re.fullmatch(r"([a-z0-9_]+): (.*)", line)
        if match is None:
            problems.append(f"a line that is not 'key: value': {line!r}")
        else:
            lines.append((match.group(1), match.group(2)))
    return lines, problems


def main():
    if len(sys.argv) != 7 or sys.argv[1] not in EXPECTED:
        sys.exit(__doc__)
    form, prefix_script, prefix, provider, check_exe, work_dir = sys.argv[1:]
    os.makedirs(work_dir, exist_ok=True)
    environment = dict(os.environ)
    environment.pop("QUILLON_SIM_DELIVERY", None)
    arguments = ["--answers=yes,no,no,yes"] if form == "handler-apartment" else ["--no-questions"]
    if form == "classes-missing":
        # The kit's own script, with a class list beside it that names no class: its prefix
        # has no registration of the platform's classes, as a machine without them.
        kit = os.path.join(work_dir, "kit")
        os.makedirs(kit, exist_ok=True)
        shutil.copy(prefix_script, os.path.join(kit, "quillon-wine-prefix.sh"))
        with open(os.path.join(kit, "quillon-sim-classes.txt"), "w") as classes:
            classes.write("# no class: the platform's classes are missing\n")
        prefix_script = os.path.join(kit, "quillon-wine-prefix.sh")
        prefix = os.path.join(work_dir, "prefix-without-classes")
    else:
        environment["QUILLON_SIM_DELIVERY"] = form

    with tempfile.TemporaryDirectory(dir=work_dir) as scratch:
        report_path = os.path.join(scratch, "quillon-check-report.txt")
        output_path = os.path.join(scratch, "output.txt")
        command = ["bash", prefix_script, prefix, provider, check_exe, f"--report={windows_path(report_path)}"]
        try:
            status = run_watched(command + arguments, environment, output_path)
        finally:
            if form == "classes-missing":
                remove_prefix(prefix, environment)
        with open(output_path, errors="replace") as output:
            output_text = output.read()
        if status is None:
            sys.exit(f"quillon-check.exe did not end within {TIME_LIMIT} s:\n{output_text}")
        if status != 0:
            sys.exit(f"quillon-check.exe ended with {status}:\n{output_text}")
        if not os.path.exists(report_path):
            sys.exit(f"quillon-check.exe wrote no report:\n{output_text}")
        lines, problems = read_report(report_path)

    report = dict(lines)
    print("\n".join(f"{key}: {value}" for key, value in lines))
    expected = dict(EXPECTED[form])
    if form != "classes-missing":
        expected = {**SERVED, **expected}
    for key, beginnings in expected.items():
        value = report.get(key)
        if value is None:
            problems.append(f"no {key}")
        elif not any(value.startswith(beginning) for beginning in beginnings):
            problems.append(f"{key} is {value!r}, not one beginning with {' or '.join(map(repr, beginnings))}")
    if form == "classes-missing" and "0x80040154" not in report.get("platform_classes", ""):
        problems.append("platform_classes does not give REGDB_E_CLASSNOTREG's value, 0x80040154")
    if form != "classes-missing":
        for key in ("neighbour_query_from_folder_completion", "launch_call_from_file_completion", "data_request_calls"):
            # Every call the step made succeeded: each result is S_OK.
            results = re.findall(r"0x[0-9A-F]{8}", report.get(key, ""))
            if not results or any(result != "0x00000000" for result in results):
                problems.append(f"{key} has a call that did not succeed: {report.get(key)!r}")
    if problems:
        sys.exit("\n".join(problems))
    print(f"the report says what the {form} form has it say")


if __name__ == "__main__":
    main()
