"""The viewer in headless chromium against torvelin-snap's frames: the key
scripts, files, pointers, dates and the page's own rules (browser_checks.py
says what each check holds)."""
import shutil
import tempfile
import types

import pytest

import browser
import browser_checks as bt
from conftest import built


@pytest.fixture(scope="module")
def env(request):
    site, numbers, snap = built(request, ["--site", "--numbers", "--snap"],
                                ["index.html", "torvelin.js", "torvelin.wasm", "TORVELIN.VSs"], emscripten=True)
    work = tempfile.mkdtemp(prefix="torvelin-web-test-")
    # The site as built, with the test's files beside it.
    copy, paths = browser.site_copy(site, work, bt.FILES)
    yield types.SimpleNamespace(site=copy, paths=paths, numbers=numbers, snap=snap, work=work)
    shutil.rmtree(work, ignore_errors=True)


@pytest.fixture(scope="module")
def base(env):
    with browser.serve(env.site) as url:
        yield url


@pytest.fixture(scope="module")
def driver(base):
    with browser.chromium() as d:
        yield d


def test_numbers_at_the_ends_of_a_double(env):
    bt.check_numbers(env.numbers)


@pytest.mark.parametrize("case", bt.CASES, ids=[c[0] + " (" + c[1] + ")" for c in bt.CASES])
def test_key_script_gives_snaps_frames(env, base, driver, case):
    what, name, tokens, *beeps = case
    bt.run_case(driver, base, env.snap, env.work, what, name, tokens, beeps[0] if beeps else 0)


def test_picked_and_dropped_files_restart_refused_ones_say_why(env, base, driver):
    bt.check_picker_and_restart(driver, base, env.snap, env.work, env.paths)


def test_files_named_as_the_user_knows_them(env, base, driver):
    bt.check_file_names(driver, base, env.snap, env.work, env.paths)


def test_a_key_typed_while_drawing_is_dropped(env, base, driver):
    bt.check_typed_ahead(driver, base, env.snap, env.work)


@pytest.mark.parametrize("kind", ["mouse", "touch"])
def test_pointer_gives_the_frames_of_its_keys(env, base, driver, kind):
    bt.check_pointer(driver, base, env.snap, env.work, kind)


def test_dates_and_days_that_do_not_work(env, base, driver):
    bt.check_dates(driver, base, env.snap, env.work)


def test_data_only_beside_the_page(base, driver):
    bt.check_data_names(driver, base)


def test_entry_6_ends_and_the_page_starts_again(base, driver):
    bt.check_end_and_again(driver, base)


def test_keys_do_not_scroll_nor_move_the_focus(base):
    bt.check_no_scrolling(base)


def test_sharp_at_scale_2_and_fits_again(base):
    bt.check_sharp_at_scale_2(base)
