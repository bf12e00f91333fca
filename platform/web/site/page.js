// The page's half of the web backend. The game (rocco-velvet.wasm) owns every
// decision; this script draws the windows it has open from their element
// tables, turns the player's mouse and keys into the game's events, plays the
// sounds and asks the questions of the message boxes.
//
// Windows are DOM elements positioned by the tables rather than a canvas: the
// browser then lays out and antialiases the text, screen readers find every
// button and picture by its ARIA name, and an unchanged element costs nothing
// on a repaint.
'use strict';

const RV = (() => {
  const FORM_MAIN = 0;
  const BORDER_NONE = 0, BORDER_FIXED = 1, BORDER_DIALOG = 2;
  const RAMP = 0.020;  // seconds: every start and stop of a sound is a ramp, not a cut

  const desk = document.getElementById('desk');
  const windows = new Map();  // form id -> window record
  let game = null;            // the module's exports once the game is up
  let ended = false;
  let boxesOpen = 0;          // message boxes waiting for an answer
  const heldTicks = [];       // ticks that fell while a box was open

  // ---------------------------------------------------------------- problems

  const problemsShown = new Set();
  function problem(text) {
    if (problemsShown.has(text)) return;
    problemsShown.add(text);
    const box = document.getElementById('problems');
    const p = document.createElement('p');
    p.textContent = text;
    box.appendChild(p);
    box.hidden = false;
  }

  function fatal(text) {
    const veil = document.getElementById('veil');
    document.getElementById('veil-note').textContent = text;
    document.getElementById('veil-start').hidden = true;
    veil.hidden = false;
    problem(text);
  }

  function missing(url, why) {
    problem(`A file of the game could not be loaded: ${url}${why ? ' (' + why + ')' : ''}. ` +
            'The copy of the game on this site is incomplete; please tell whoever put it here.');
  }

  // ---------------------------------------------------------------- fonts

  // The game's face has bitmap strikes for its three small sizes; larger
  // sizes use an outline face of the same look. Point sizes at 96 dpi.
  function fontOf(pt, bold) {
    const em = Math.floor(pt * 96 / 72 + 0.5);
    let strike = 0;
    if (em <= 11) strike = 13;
    else if (em <= 13) strike = 16;
    else if (em <= 16) strike = 20;
    if (strike) {
      return { css: `${strike}px/${strike}px "RV Sans ${strike}", "RV Outline", sans-serif`, overstrike: bold };
    }
    return { css: `${bold ? 'bold ' : ''}${em}px "RV Outline", sans-serif`, overstrike: false };
  }

  // ---------------------------------------------------------------- windows

  function place(win) {
    // Centred on the desk, a dialog over the main window when that is open.
    const node = win.node;
    const main = windows.get(FORM_MAIN);
    const w = node.offsetWidth, h = node.offsetHeight;
    let cx, cy;
    if (win.border === BORDER_DIALOG && main && main !== win && main.shown) {
      cx = main.node.offsetLeft + main.node.offsetWidth / 2;
      cy = main.node.offsetTop + main.node.offsetHeight / 2;
    } else {
      cx = Math.max(desk.clientWidth, window.innerWidth) / 2;
      cy = window.innerHeight / 2;
    }
    node.style.left = Math.max(0, Math.round(cx - w / 2)) + 'px';
    node.style.top = Math.max(0, Math.round(cy - h / 2)) + 'px';
  }

  function makeWindow(form, table) {
    const node = document.createElement('div');
    node.className = 'win';
    node.dataset.form = table.name;
    const win = { form, node, border: table.border, els: [], applied: [], flips: [], timers: [], menus: null,
                  items: [], shown: false, lastMove: null, name: table.name,
                  marker: null, revealing: false, marks: null };
    if (table.border === BORDER_NONE) node.classList.add('bare');
    if (table.border === BORDER_DIALOG) node.classList.add('dialog');
    node.setAttribute('role', table.border === BORDER_DIALOG ? 'dialog' : 'region');
    if (table.border !== BORDER_NONE) {
      const bar = document.createElement('div');
      bar.className = 'titlebar';
      const icon = document.createElement('img');
      icon.src = 'el/HandCursor.png';
      icon.alt = '';
      const title = document.createElement('span');
      title.className = 'title';
      title.id = `title-${table.name}`;
      bar.append(icon, title);
      if (table.border === BORDER_FIXED) {
        const close = document.createElement('button');
        close.type = 'button';
        close.className = 'close';
        close.textContent = '\u00d7';
        close.setAttribute('aria-label', 'Close');
        close.addEventListener('click', () => game && !ended && game._rv_close(form));
        bar.appendChild(close);
      }
      node.appendChild(bar);
      node.setAttribute('aria-labelledby', title.id);
      win.title = title;
    } else {
      node.setAttribute('aria-label', table.caption || table.name);
    }
    if (table.menus.length) {
      win.menus = makeMenuBar(win, table);
      node.appendChild(win.menus.bar);
    }
    const client = document.createElement('div');
    client.className = 'client';
    client.style.width = table.w + 'px';
    client.style.height = table.h + 'px';
    node.appendChild(client);
    // The client area takes the focus while the keyboard's marker is out, so
    // that Enter clicks the marked object instead of pressing a button.
    client.tabIndex = -1;
    win.client = client;
    hookMouse(win);
    table.els.forEach((e, i) => {
      const el = makeElement(win, e, i);
      // Front to back as in the table, buttons in front of everything else.
      el.style.zIndex = String((e.kind === 'button' ? 10000 : 0) + table.els.length - i);
      win.els.push(el);
      win.applied.push(null);
      win.flips.push(0);
    });
    // The document's order is the order Tab and a screen reader go through:
    // the tab stops as they read on screen, then everything else.
    const first = new Set(table.tabOrder);
    for (const i of table.tabOrder) client.appendChild(win.els[i]);
    win.els.forEach((el, i) => { if (!first.has(i)) client.appendChild(el); });
    desk.appendChild(node);
    return win;
  }

  function makeElement(win, e, i) {
    let el;
    switch (e.kind) {
      case 'button':
        el = document.createElement('button');
        el.type = 'button';
        el.className = 'el button';
        // The mouse reaches the game through the client area; a click event
        // without a mouse press behind it is a key or a screen reader.
        el.addEventListener('click', (ev) => {
          if (ev.detail === 0 && game && !ended) game._rv_press(win.form, i);
        });
        el.addEventListener('keydown', () => el.classList.add('keyboard'));
        break;
      case 'image':
        el = document.createElement('img');
        el.className = 'el image nopic';
        el.draggable = false;
        el.alt = '';
        el.addEventListener('error', () => {
          el.classList.add('nopic');
          if (el.dataset.src) missing(el.dataset.src, 'not found');
        });
        el.addEventListener('load', () => el.classList.remove('nopic'));
        el.addEventListener('keydown', (ev) => {
          if ((ev.key === 'Enter' || ev.key === ' ') && !ev.repeat && game && !ended) {
            ev.preventDefault();
            game._rv_press(win.form, i);
          }
        });
        break;
      case 'shape':
        el = document.createElement('div');
        el.className = 'el shape';
        el.setAttribute('role', 'img');
        break;
      default:
        el = document.createElement('div');
        el.className = 'el label';
    }
    el.dataset.name = e.name;
    return el;
  }

  // A colour half as bright again, saturation giving way where brightness
  // runs out: the light edge of a raised face.
  function lighter(hex) {
    const n = parseInt(hex.slice(1), 16);
    const r = n >> 16, g = (n >> 8) & 255, b = n & 255;
    const max = Math.max(r, g, b), min = Math.min(r, g, b);
    let v = max * 1.5, s = max ? (max - min) * 255 / max : 0;
    if (v > 255) {
      s = Math.max(0, s - (v - 255));
      v = 255;
    }
    // Back to RGB with the hue kept: each channel keeps its place between min and max.
    const lo = v * (1 - s / 255);
    const mix = (c) => Math.round(max === min ? v : lo + (c - min) * (v - lo) / (max - min));
    return `rgb(${mix(r)}, ${mix(g)}, ${mix(b)})`;
  }

  // Brings one element in line with its row of the table; only what changed is touched.
  function applyElement(win, i, e) {
    const el = win.els[i];
    const old = win.applied[i];
    const changed = (k) => !old || old[k] !== e[k];
    if (changed('visible')) {
      // What keeps coming and going (the light show) gets a layer of its own,
      // drawn once and then only shown or hidden by an inline opacity: no
      // class changes, so no style rules to match again, no layout, no paint.
      if (old && e.kind === 'image' && ++win.flips[i] === 4) {
        el.classList.add('flicker');
        el.classList.remove('hidden');
      }
      if (win.flips[i] >= 4) el.style.opacity = e.visible ? '' : '0';
      else el.classList.toggle('hidden', !e.visible);
      if (e.visible) el.removeAttribute('aria-hidden');
      else el.setAttribute('aria-hidden', 'true');
    }
    if (changed('x') || changed('y')) {
      el.style.left = e.x + 'px';
      el.style.top = e.y + 'px';
    }
    if (e.kind === 'image') {
      if (changed('pic')) {
        el.dataset.src = e.pic;
        if (!e.pic) {
          el.removeAttribute('src');
          el.removeAttribute('srcset');
          el.classList.add('nopic');
        } else {
          el.classList.add('nopic');
          if (e.pic.startsWith('el/')) {
            // The game's own pictures have a double-density twin for HiDPI screens.
            el.srcset = `${e.pic} 1x, ${e.pic.replace(/\.([a-z]+)$/, '@2x.$1')} 2x`;
          } else {
            el.removeAttribute('srcset');
          }
          el.src = e.pic;
        }
      }
      if (changed('stretch') || changed('w') || changed('h')) {
        // A picture that is not stretched takes its own size.
        el.style.width = e.stretch ? e.w + 'px' : '';
        el.style.height = e.stretch ? e.h + 'px' : '';
      }
      if (changed('desc')) el.alt = e.desc;
    } else if (changed('w') || changed('h')) {
      el.style.width = e.w + 'px';
      el.style.height = e.h + 'px';
    }
    if (e.kind === 'button' || e.kind === 'label') {
      if (changed('caption')) {
        el.textContent = e.caption;
        el.setAttribute('aria-label', e.caption);
      }
      if (changed('pt') || changed('bold')) {
        const f = fontOf(e.pt, e.bold);
        el.style.font = f.css;
        el.classList.toggle('overstrike', f.overstrike);
      }
    }
    if (e.kind === 'label') {
      if (changed('back')) el.style.background = e.back || 'transparent';
      if (changed('fore') || changed('enabled')) el.style.color = e.enabled ? e.fore : '#808080';
      if (changed('frame')) el.classList.toggle('frame', e.frame === 1);
      if (changed('center')) el.style.textAlign = e.center ? 'center' : 'left';
      if (changed('frame') || changed('back')) {
        // Text keeps clear of a frame or a coloured box, as on the desktop.
        const boxed = e.frame === 1 || e.back !== null;
        el.style.padding = boxed ? '1px 2px' : '0';
      }
      if (changed('desc')) {
        if (e.desc) el.setAttribute('aria-description', e.desc);
        else el.removeAttribute('aria-description');
      }
    }
    if (e.kind === 'button') {
      if (changed('back')) {
        // A flat face of exactly the back colour (the system's button face
        // without one), lit along the top and left edges.
        const face = e.back || '#efefef';
        el.style.background = face;
        el.style.borderColor = `${lighter(face)} ${face} ${face} ${lighter(face)}`;
      }
      if (changed('enabled')) el.disabled = !e.enabled;
    }
    if (e.kind === 'shape') {
      if (changed('line') || changed('lineW') || changed('fill')) {
        el.style.borderColor = e.line;
        el.style.borderWidth = e.lineW + 'px';
        el.style.background = e.fill;
      }
      if (changed('desc')) el.setAttribute('aria-label', e.desc);
    }
    // What Tab and a screen reader may press follows the game's reach rule.
    const pressable = e.tab && e.reach && e.visible && e.enabled;
    if (!old || old.pressable !== pressable || changed('hand') || changed('kind')) {
      if (e.kind === 'button') {
        el.tabIndex = pressable ? 0 : -1;
      } else if (e.kind === 'image') {
        if (pressable) {
          el.tabIndex = 0;
          el.setAttribute('role', 'button');
        } else {
          el.removeAttribute('tabindex');
          if (e.hand && e.visible) el.setAttribute('role', 'button');
          else el.removeAttribute('role');
        }
        el.setAttribute('aria-disabled', String(!(e.enabled && e.reach)));
      }
      if (!pressable && document.activeElement === el) el.blur();
    }
    const applied = Object.assign({}, e, { pressable });
    win.applied[i] = applied;
    return { pressable, gained: pressable && (!old || !old.pressable) };
  }

  function syncTimers(win, timers) {
    timers.forEach((t, i) => {
      let have = win.timers[i];
      if (!have) have = win.timers[i] = { handle: null, ms: 0, gen: -1 };
      if (!t.on || t.ms <= 0) {
        if (have.handle !== null) clearInterval(have.handle);
        have.handle = null;
      } else if (have.handle === null || have.ms !== t.ms || have.gen !== t.gen) {
        // Switching a timer on again starts its interval anew.
        if (have.handle !== null) clearInterval(have.handle);
        have.handle = t.ms < 50 ? afterPaint(win.form, i) : setInterval(() => tick(win.form, i), t.ms);
        have.ms = t.ms;
      }
      have.gen = t.gen;
    });
  }

  // The game's one-millisecond timers mean "once the window has been painted"
  // (the loading picture shows before the game moves on): each tick waits for
  // the browser's next frame. Returns a handle clearInterval can stop.
  let paintSerial = 0;
  const paintTimers = new Map();
  function afterPaint(form, timer) {
    const handle = setInterval(() => {}, 1 << 30);  // a real handle, so clearInterval ends the chain
    const serial = ++paintSerial;
    paintTimers.set(handle, serial);
    const step = () => requestAnimationFrame(() => setTimeout(() => {
      if (paintTimers.get(handle) !== serial) return;
      tick(form, timer);
      if (paintTimers.get(handle) === serial) step();
    }, 0));
    step();
    return handle;
  }
  const plainClearInterval = window.clearInterval.bind(window);
  function clearInterval(handle) {
    paintTimers.delete(handle);
    plainClearInterval(handle);
  }

  function stopTimers(win) {
    for (const t of win.timers) if (t && t.handle !== null) clearInterval(t.handle);
    win.timers = [];
  }

  function tick(form, timer) {
    if (!game || ended) return;
    // While a box waits for its answer the handler that opened it has not
    // returned; its ticks come after it, as on the desktop.
    if (boxesOpen > 0) {
      if (!heldTicks.some(([f, t]) => f === form && t === timer)) heldTicks.push([form, timer]);
      return;
    }
    game._rv_tick(form, timer);
  }

  function releaseTicks() {
    if (boxesOpen > 0 || !heldTicks.length) return;
    setTimeout(() => {
      while (heldTicks.length && boxesOpen === 0 && !ended) {
        const [f, t] = heldTicks.shift();
        game._rv_tick(f, t);
      }
    }, 0);
  }

  // The game hands over what changed in a window since the last time: its
  // head (caption, colours, menus, timers) when that changed, and the
  // elements that changed, each with its index (and just true or false for
  // one that was only shown or hidden). A new window gets everything.
  function sync(form, json) {
    if (ended) return;
    const delta = JSON.parse(json);
    let win = windows.get(form);
    if (!win) {
      win = makeWindow(form, Object.assign({}, delta.head, { els: delta.els.map(([, e]) => e) }));
      windows.set(form, win);
    }
    const head = delta.head;
    if (head) {
      if (win.title && win.title.textContent !== head.caption) win.title.textContent = head.caption;
      if (win.back !== head.back) {
        win.client.style.background = head.back;
        win.back = head.back;
      }
      if (win.menus) syncMenus(win, head);
      syncTimers(win, head.timers);
    }
    let give = null;
    for (const [i, change] of delta.els) {
      if (i >= win.els.length) continue;
      // An element only shown or hidden comes as true or false.
      const e = typeof change === 'boolean' ? Object.assign({}, win.applied[i], { visible: change }) : change;
      const r = applyElement(win, i, e);
      if (r.gained && e.focus) give = win.els[i];
    }
    if (win.marker !== null && !game._rv_reachable(form, win.marker)) win.marker = null;
    if (win.marker !== null || win.revealing || win.marks) drawMarks(win);
    if (win.shown) {
      if (give) give.focus({ preventScroll: true });
      else settleFocus(win);
      updateCursor(win);
    }
  }

  // Keeps the keyboard in the window that takes input: on a button that can
  // be pressed, or on the window itself.
  function settleFocus(win) {
    if (boxesOpen > 0) return;
    const a = document.activeElement;
    // The client area holds the focus on purpose while the marker is out.
    if (a && a !== document.body && win.node.contains(a) && (a !== win.client || win.marker !== null)) return;
    if (a && a !== document.body && a.closest && a.closest('.win') && !topWindow()) return;
    const top = topWindow();
    if (top !== win) return;
    const first = win.els.find((el, i) => win.applied[i] && win.applied[i].pressable && win.applied[i].kind === 'button');
    if (first) first.focus({ preventScroll: true });
  }

  // The window that takes the player's input: a modal one when open.
  function topWindow() {
    let top = null;
    for (const w of windows.values()) {
      if (!w.shown) continue;
      if (w.modal) return w;
      if (!top || w.form === FORM_MAIN) top = w;
    }
    return top;
  }

  function showWindow(form, modal) {
    const win = windows.get(form);
    if (!win || ended) return;
    win.modal = modal;
    win.shown = true;
    win.node.hidden = false;
    // A modal window lies over the others, which take no input meanwhile.
    if (modal) {
      if (!win.blocker) {
        win.blocker = document.createElement('div');
        win.blocker.className = 'blocker';
        desk.appendChild(win.blocker);
      }
      win.node.style.zIndex = '101';
      win.node.setAttribute('aria-modal', 'true');
    } else {
      win.node.style.zIndex = form === FORM_MAIN ? '1' : '2';
    }
    place(win);
    settleFocus(win);
    if (!win.painted) markPainted(win);
  }

  // Marks the moment a window is first on screen with its pictures (the
  // figures read "rv-painted-<window>"): once the pictures it shows have
  // loaded, the next frame paints them, and a task after that frame runs
  // once it has been painted.
  function markPainted(win) {
    win.painted = true;
    const pending = win.els.filter((el) => el.tagName === 'IMG' && el.getAttribute('src') &&
                                           !el.classList.contains('hidden') && !el.complete);
    const mark = () => requestAnimationFrame(() => setTimeout(() => performance.mark(`rv-painted-${win.name}`), 0));
    if (!pending.length) {
      mark();
      return;
    }
    let left = pending.length;
    for (const el of pending) {
      const done = () => { if (--left === 0) mark(); };
      el.addEventListener('load', done, { once: true });
      el.addEventListener('error', done, { once: true });
    }
  }

  function closeWindow(form) {
    const win = windows.get(form);
    if (!win) return;
    stopTimers(win);
    if (win.blocker) win.blocker.remove();
    win.node.remove();
    windows.delete(form);
    const top = topWindow();
    if (top) settleFocus(top);
  }

  // ---------------------------------------------------------------- menus

  function mnemonic(caption) {
    // "&Game": the G is the access key, underlined; "&&" is an ampersand.
    const frag = document.createDocumentFragment();
    let text = '', key = null;
    for (let i = 0; i < caption.length; ++i) {
      if (caption[i] === '&' && i + 1 < caption.length) {
        ++i;
        if (caption[i] !== '&' && key === null) {
          frag.append(text);
          text = '';
          key = caption[i].toLowerCase();
          const u = document.createElement('u');
          u.textContent = caption[i];
          frag.append(u);
          continue;
        }
      }
      text += caption[i];
    }
    frag.append(text);
    return { frag, key, plain: caption.replace(/&(.)/g, '$1') };
  }

  function makeMenuBar(win, table) {
    const bar = document.createElement('div');
    bar.className = 'menubar';
    bar.setAttribute('role', 'menubar');
    const titles = [], lists = [], keys = [];
    table.menus.forEach((caption, m) => {
      const t = document.createElement('button');
      t.type = 'button';
      t.className = 'menutitle';
      t.setAttribute('role', 'menuitem');
      t.setAttribute('aria-haspopup', 'true');
      t.setAttribute('aria-expanded', 'false');
      const mn = mnemonic(caption);
      t.append(mn.frag);
      t.setAttribute('aria-label', mn.plain);
      keys.push(mn.key);
      const list = document.createElement('div');
      list.className = 'menu';
      list.setAttribute('role', 'menu');
      list.setAttribute('aria-label', mn.plain);
      list.hidden = true;
      t.addEventListener('mousedown', (ev) => {
        ev.preventDefault();
        toggleMenu(win, m);
      });
      t.addEventListener('click', (ev) => {
        if (ev.detail === 0) toggleMenu(win, m, true);
      });
      t.addEventListener('mouseenter', () => {
        if (win.menus.open !== null && win.menus.open !== m) toggleMenu(win, m);
      });
      bar.append(t, list);
      titles.push(t);
      lists.push(list);
    });
    const menus = { bar, titles, lists, keys, open: null, items: [] };
    table.items.forEach((item, k) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.className = 'menuitem';
      b.dataset.name = item.name;
      const mn = mnemonic(item.caption);
      b.append(mn.frag);
      b.setAttribute('aria-label', mn.plain);
      b.addEventListener('click', () => {
        if (b.getAttribute('aria-disabled') === 'true') return;
        closeMenus(win);
        if (game && !ended) game._rv_menu(k);
      });
      lists[item.menu].appendChild(b);
      menus.items.push(b);
    });
    document.addEventListener('mousedown', (ev) => {
      if (menus.open !== null && !bar.contains(ev.target)) closeMenus(win);
    });
    return menus;
  }

  function syncMenus(win, table) {
    table.items.forEach((item, k) => {
      const b = win.menus.items[k];
      if (!b) return;
      const isCheck = item.name === 'menuMusicOn' || item.name === 'menuMusicOff' || item.checked;
      const role = isCheck ? 'menuitemcheckbox' : 'menuitem';
      if (b.getAttribute('role') !== role) b.setAttribute('role', role);
      if (isCheck) b.setAttribute('aria-checked', String(item.checked));
      else b.removeAttribute('aria-checked');
      b.setAttribute('aria-disabled', String(!item.enabled));
    });
  }

  function toggleMenu(win, m, byKey) {
    const menus = win.menus;
    if (!game || ended || boxesOpen > 0 || (topWindow() && topWindow() !== win)) return;
    const wasOpen = menus.open === m;
    closeMenus(win);
    if (wasOpen) return;
    menus.open = m;
    const t = menus.titles[m], list = menus.lists[m];
    t.setAttribute('aria-expanded', 'true');
    list.style.left = t.offsetLeft + 'px';
    list.hidden = false;
    if (byKey) {
      const first = list.querySelector('.menuitem');
      if (first) first.focus();
    }
  }

  function closeMenus(win) {
    const menus = win.menus;
    if (!menus || menus.open === null) return;
    menus.titles[menus.open].setAttribute('aria-expanded', 'false');
    menus.lists[menus.open].hidden = true;
    menus.open = null;
  }

  // ---------------------------------------------------------------- mouse

  function designPoint(win, ev) {
    const r = win.client.getBoundingClientRect();
    // Floor division: a drawn pixel block belongs wholly to one designed pixel.
    const sx = r.width / win.client.offsetWidth || 1, sy = r.height / win.client.offsetHeight || 1;
    return [Math.floor((ev.clientX - r.left) / sx), Math.floor((ev.clientY - r.top) / sy)];
  }

  function hookMouse(win) {
    const c = win.client;
    c.addEventListener('mousedown', (ev) => {
      if (ev.button !== 0 || !game || ended) return;
      ev.preventDefault();
      if (win.menus) closeMenus(win);
      const [x, y] = designPoint(win, ev);
      // The second press of a double click: a button takes it as another
      // click; a picture does not, so a quick double click on a door does not
      // fire a second action into the scene it opens.
      if (ev.detail >= 2 && ev.detail % 2 === 0) {
        const hit = game._rv_hit(win.form, x, y);
        if (hit < 0 || !(hit & 1)) return;
      }
      game._rv_click(win.form, x, y);
    });
    c.addEventListener('mousemove', (ev) => {
      if (!game || ended) return;
      const [x, y] = designPoint(win, ev);
      if (win.lastMove && win.lastMove[0] === x && win.lastMove[1] === y) return;
      win.lastMove = [x, y];
      game._rv_move(win.form, x, y);
      updateCursor(win);
    });
    c.addEventListener('mouseleave', () => {
      win.lastMove = null;
      c.classList.remove('hand');
    });
  }

  function updateCursor(win) {
    if (!game || !win.lastMove) return;
    const hit = game._rv_hit(win.form, win.lastMove[0], win.lastMove[1]);
    win.client.classList.toggle('hand', hit >= 0 && (hit & 2) !== 0);
  }

  // ---------------------------------------------------------------- keys

  // The marker and the reveal: the arrow keys (and Page Up/Down) walk a
  // yellow frame through the objects a click can reach, Enter clicks the
  // marked one, and H held down frames every one of them, as on the desktop.
  const MARKER_STEPS = { ArrowRight: 1, ArrowDown: 1, PageDown: 1, ArrowLeft: -1, ArrowUp: -1, PageUp: -1 };

  function frame(win, i, kind) {
    const e = win.applied[i];
    if (!e) return null;
    const f = document.createElement('div');
    f.className = `mark ${kind}`;
    f.dataset.name = e.name;
    f.style.left = e.x + 'px';
    f.style.top = e.y + 'px';
    f.style.width = e.w + 'px';
    f.style.height = e.h + 'px';
    return f;
  }

  function drawMarks(win) {
    const frames = [];
    if (win.revealing) {
      const n = game._rv_pointer_targets(win.form);
      for (let k = 0; k < n; ++k) frames.push(frame(win, game._rv_pointer_target(k), 'reveal'));
    }
    if (win.marker !== null) frames.push(frame(win, win.marker, 'marker'));
    const shown = frames.filter((f) => f);
    if (!shown.length) {
      if (win.marks) win.marks.remove();
      win.marks = null;
      return;
    }
    if (!win.marks) {
      win.marks = document.createElement('div');
      win.marks.className = 'marks';
      win.marks.setAttribute('aria-hidden', 'true');
      win.client.appendChild(win.marks);
    }
    win.marks.replaceChildren(...shown);
  }

  function moveMarker(win, step) {
    const target = game._rv_step_target(win.form, win.marker === null ? -1 : win.marker, step);
    if (target < 0) return;
    win.marker = target;
    // The buttons give up the focus: Enter now clicks the marked object.
    win.client.focus({ preventScroll: true });
    drawMarks(win);
    // Its hover text, as if the pointer rested on it.
    game._rv_hover_element(win.form, target);
  }

  function dropMarker(win) {
    if (win.marker === null) return;
    win.marker = null;
    drawMarks(win);
    if (document.activeElement === win.client) {
      win.client.blur();
      settleFocus(win);
    }
  }

  function stopRevealing() {
    for (const win of windows.values()) {
      if (!win.revealing) continue;
      win.revealing = false;
      drawMarks(win);
    }
  }

  document.addEventListener('keydown', (ev) => {
    if (!game || ended || boxesOpen > 0 || ev.ctrlKey || ev.altKey || ev.metaKey) return;
    const win = topWindow();
    if (!win) return;
    if (win.menus && win.menus.open !== null) {
      if (ev.key === 'Escape') {
        const t = win.menus.titles[win.menus.open];
        closeMenus(win);
        t.focus();
      }
      return;
    }
    if (ev.key === 'Escape') {
      if (win.marker !== null) {
        dropMarker(win);
      } else if (!ev.repeat) {
        const cancel = game._rv_cancel_element(win.form);
        if (cancel >= 0) game._rv_press(win.form, cancel);
      }
      return;
    }
    if (ev.key in MARKER_STEPS) {
      ev.preventDefault();  // no scrolling of the page
      moveMarker(win, MARKER_STEPS[ev.key]);
      return;
    }
    if (ev.key === 'Enter' && win.marker !== null) {
      ev.preventDefault();
      if (!ev.repeat) game._rv_click_element(win.form, win.marker);
      return;
    }
    if (ev.key === 'Tab') {
      // Tab leaves the marker for the buttons.
      if (win.marker !== null) {
        win.marker = null;
        drawMarks(win);
      }
      return;
    }
    if ((ev.key === 'h' || ev.key === 'H') && !ev.repeat) {
      if (game._rv_pointer_targets(win.form) > 0) {
        win.revealing = true;
        drawMarks(win);
      }
      return;
    }
    if (ev.key >= '1' && ev.key <= '9' && !ev.repeat) {
      const el = game._rv_verb_key(win.form, Number(ev.key));
      if (el >= 0) {
        ev.preventDefault();
        game._rv_press(win.form, el);
      }
    }
  });

  document.addEventListener('keyup', (ev) => {
    if (ev.key === 'h' || ev.key === 'H') stopRevealing();
  });
  // A key let go in another window never comes here.
  window.addEventListener('blur', stopRevealing);

  // ---------------------------------------------------------------- message boxes

  function questionIcon() {
    // Our own question mark: a white speech bubble with a blue "?".
    const ns = 'http://www.w3.org/2000/svg';
    const svg = document.createElementNS(ns, 'svg');
    svg.setAttribute('viewBox', '0 0 32 32');
    svg.setAttribute('class', 'box-icon');
    svg.setAttribute('aria-hidden', 'true');
    const bubble = document.createElementNS(ns, 'path');
    bubble.setAttribute('d', 'M16 2C8 2 2 7 2 13.5c0 4 2.3 7.4 6 9.5L6.5 29l7-4.3c.8.1 1.7.2 2.5.2 8 0 14-5 14-11.4S24 2 16 2z');
    bubble.setAttribute('fill', '#fff');
    bubble.setAttribute('stroke', '#000');
    bubble.setAttribute('stroke-width', '1.2');
    const mark = document.createElementNS(ns, 'text');
    mark.setAttribute('x', '16');
    mark.setAttribute('y', '20.5');
    mark.setAttribute('text-anchor', 'middle');
    mark.setAttribute('font-family', 'RV Outline, sans-serif');
    mark.setAttribute('font-weight', 'bold');
    mark.setAttribute('font-size', '17');
    mark.setAttribute('fill', '#0000c0');
    mark.textContent = '?';
    svg.append(bubble, mark);
    return svg;
  }

  // A modal dialog of the page: answers through `done(value)`; the close box
  // and Escape answer `escapeValue`.
  function dialog(title, build, escapeValue) {
    return new Promise((resolve) => {
      ++boxesOpen;
      for (const w of windows.values()) if (w.menus) closeMenus(w);
      const before = document.activeElement;
      const blocker = document.createElement('div');
      blocker.className = 'blocker';
      const node = document.createElement('div');
      node.className = 'win box';
      node.setAttribute('role', 'alertdialog');
      node.setAttribute('aria-modal', 'true');
      const id = 'box' + Date.now();
      const bar = document.createElement('div');
      bar.className = 'titlebar';
      const t = document.createElement('span');
      t.className = 'title';
      t.id = id + '-title';
      t.textContent = title;
      const close = document.createElement('button');
      close.type = 'button';
      close.className = 'close';
      close.textContent = '\u00d7';
      close.setAttribute('aria-label', 'Close');
      close.tabIndex = -1;
      bar.append(t, close);
      node.appendChild(bar);
      node.setAttribute('aria-labelledby', t.id);
      let answered = false;
      const done = (value) => {
        if (answered) return;
        answered = true;
        blocker.remove();
        node.remove();
        --boxesOpen;
        if (before && before.isConnected && before.focus) before.focus({ preventScroll: true });
        resolve(value);
        releaseTicks();
      };
      const parts = build(done, id);
      node.append(...parts.nodes);
      close.addEventListener('click', () => done(escapeValue));
      node.addEventListener('keydown', (ev) => {
        if (ev.key === 'Escape') {
          ev.preventDefault();
          done(escapeValue);
        } else if (ev.key === 'Tab') {
          // The keyboard stays in the box.
          const stops = [...node.querySelectorAll('button:not(.close), input')];
          const at = stops.indexOf(document.activeElement);
          ev.preventDefault();
          const next = (at + (ev.shiftKey ? stops.length - 1 : 1)) % stops.length;
          stops[next < 0 ? 0 : next].focus();
        }
        ev.stopPropagation();
      });
      blocker.addEventListener('mousedown', (ev) => ev.preventDefault());
      document.body.append(blocker, node);
      // Centred over the window it belongs to.
      const over = topWindow() || windows.get(FORM_MAIN);
      let cx = window.innerWidth / 2, cy = window.innerHeight / 2;
      if (over) {
        const r = over.node.getBoundingClientRect();
        cx = r.left + r.width / 2;
        cy = r.top + r.height / 2;
      }
      node.style.position = 'fixed';
      node.style.left = Math.max(0, Math.round(cx - node.offsetWidth / 2)) + 'px';
      node.style.top = Math.max(0, Math.round(cy - node.offsetHeight / 2)) + 'px';
      parts.focus.focus({ preventScroll: true });
    });
  }

  function boxButton(caption, onPress) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = caption;
    b.addEventListener('click', onPress);
    return b;
  }

  // 0: OK, 1: Yes, 2: No.
  function messageBox(text, title, yesNo) {
    return dialog(title, (done, id) => {
      const body = document.createElement('div');
      body.className = 'box-body';
      if (yesNo) body.appendChild(questionIcon());
      const p = document.createElement('div');
      p.className = 'box-text';
      p.id = id + '-text';
      p.textContent = text;
      body.appendChild(p);
      const buttons = document.createElement('div');
      buttons.className = 'box-buttons';
      let focus;
      if (yesNo) {
        focus = boxButton('Yes', () => done(1));
        buttons.append(focus, boxButton('No', () => done(2)));
      } else {
        focus = boxButton('OK', () => done(0));
        buttons.append(focus);
      }
      return { nodes: [body, buttons], focus, describedBy: p.id };
    }, yesNo ? 2 : 0);
  }

  function askText(text, title, initial, maxLength) {
    return dialog(title, (done, id) => {
      const body = document.createElement('div');
      body.className = 'box-body';
      const col = document.createElement('div');
      const label = document.createElement('label');
      label.className = 'box-text';
      label.htmlFor = id + '-input';
      label.textContent = text;
      const input = document.createElement('input');
      input.className = 'box-input';
      input.id = id + '-input';
      input.type = 'text';
      input.maxLength = maxLength;
      input.value = initial;
      input.autocomplete = 'off';
      input.spellcheck = false;
      col.append(label, input);
      body.appendChild(col);
      input.addEventListener('keydown', (ev) => {
        if (ev.key === 'Enter') {
          ev.preventDefault();
          done(input.value);
        }
      });
      const buttons = document.createElement('div');
      buttons.className = 'box-buttons';
      buttons.append(boxButton('OK', () => done(input.value)), boxButton('Cancel', () => done(null)));
      setTimeout(() => input.select(), 0);
      return { nodes: [body, buttons], focus: input };
    }, null);
  }

  // ---------------------------------------------------------------- sound

  let audio = null;
  const buffers = new Map();  // url -> Promise of { buffer, silent } (null when it cannot be had)
  let voice = null;           // what sounds now: { source, gain }
  let current = null;         // what the game plays now, sounding or silent: { url, looped }
  let playSerial = 0;
  let idleTimer = null;

  function fetchSound(url) {
    // Each file is fetched the first time the game plays it, then kept.
    let p = buffers.get(url);
    if (!p) {
      p = fetch(url)
        .then((r) => {
          if (!r.ok) throw new Error(`${r.status} ${r.statusText}`.trim());
          return r.arrayBuffer();
        })
        .then((bytes) => audio.decodeAudioData(bytes))
        .then((buffer) => ({ buffer, silent: isSilent(buffer) }))
        .catch((e) => {
          missing(url, e && e.message);
          return null;
        });
      buffers.set(url, p);
    }
    return p;
  }

  function isSilent(buffer) {
    for (let c = 0; c < buffer.numberOfChannels; ++c) {
      const data = buffer.getChannelData(c);
      for (let i = 0; i < data.length; ++i) if (data[i] !== 0) return false;
    }
    return true;
  }

  // The audio device sleeps while nothing sounds (the silent sound that stops
  // the music included), so a quiet page costs no audio processing.
  function sleepWhenIdle() {
    if (idleTimer !== null) clearTimeout(idleTimer);
    idleTimer = setTimeout(() => {
      idleTimer = null;
      if (!voice && audio && audio.state === 'running') audio.suspend();
    }, 250);
  }

  function stopVoice() {
    if (!voice || !audio) return;
    const { source, gain } = voice;
    voice = null;
    const now = audio.currentTime;
    gain.gain.cancelScheduledValues(now);
    gain.gain.setValueAtTime(gain.gain.value, now);
    gain.gain.linearRampToValueAtTime(0, now + RAMP);
    try { source.stop(now + RAMP); } catch (e) { /* already stopped */ }
    sleepWhenIdle();
  }

  function play(url, looped) {
    // Any new sound stops the one playing, even one that cannot be played itself.
    const serial = ++playSerial;
    stopVoice();
    current = null;
    if (!audio || ended) return;
    fetchSound(url).then((sound) => {
      if (!sound || serial !== playSerial || ended) return;
      const { buffer } = sound;
      const mine = { url, looped };
      current = mine;
      if (!looped) {
        setTimeout(() => { if (current === mine) current = null; }, buffer.duration * 1000);
      }
      // Silence needs no voice: the one playing has stopped, and that is all.
      if (sound.silent) return;
      if (audio.state !== 'running') audio.resume();
      const source = audio.createBufferSource();
      source.buffer = buffer;
      source.loop = looped;
      const gain = audio.createGain();
      const now = audio.currentTime;
      gain.gain.setValueAtTime(0, now);
      gain.gain.linearRampToValueAtTime(1, now + RAMP);
      if (!looped && buffer.duration > 2 * RAMP) {
        // A sound played once ramps down into its own end, as any stop does.
        gain.gain.setValueAtTime(1, now + buffer.duration - RAMP);
        gain.gain.linearRampToValueAtTime(0, now + buffer.duration);
      }
      source.connect(gain).connect(audio.destination);
      source.start(now);
      const v = { source, gain };
      source.addEventListener('ended', () => {
        if (voice === v) {
          voice = null;
          sleepWhenIdle();
        }
      });
      voice = v;
    });
  }

  // ---------------------------------------------------------------- saved games

  const SLOT_KEY = (slot) => `rocco-velvet/slot${slot}.sav`;

  function readSlot(slot) {
    try {
      const text = window.localStorage.getItem(SLOT_KEY(slot));
      return text === null ? { state: 0, text: null } : { state: 1, text };
    } catch (e) {
      return { state: 2, text: `this browser keeps no saved games for this page (${e.name})` };
    }
  }

  function writeSlot(slot, text) {
    try {
      // One item is replaced as a whole or not at all.
      window.localStorage.setItem(SLOT_KEY(slot), text);
      return null;
    } catch (e) {
      return `this browser would not keep it (${e.name})`;
    }
  }

  function localTime() {
    const d = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())} ${two(d.getHours())}:${two(d.getMinutes())}`;
  }

  // ---------------------------------------------------------------- the end

  function end() {
    if (ended) return;
    ended = true;
    playSerial++;
    current = null;
    stopVoice();
    for (const win of windows.values()) {
      stopTimers(win);
      if (win.blocker) win.blocker.remove();
      win.node.remove();
    }
    windows.clear();
    const screen = document.createElement('section');
    screen.className = 'closing';
    screen.setAttribute('aria-labelledby', 'closing-title');
    const h = document.createElement('h1');
    h.id = 'closing-title';
    h.textContent = 'The night is over.';
    const p = document.createElement('p');
    p.textContent = 'The neon is off, the bouncer is stacking the chairs, and Rocco Velvet has left the building. ' +
                    'The club opens again whenever you like.';
    const again = document.createElement('a');
    again.href = './';
    again.id = 'play-again';
    again.textContent = 'Play again';
    screen.append(h, p, again);
    document.body.appendChild(screen);
    again.focus();
  }

  // ---------------------------------------------------------------- start

  function ready() {
    performance.mark('rv-ready');
    game = window.Module;
    document.getElementById('veil-note').textContent =
      'One night in town to win a girl\u2019s heart. Turn your sound up.';
    const start = document.getElementById('veil-start');
    start.hidden = false;
    start.focus();
  }

  function begin() {
    // Browsers let a page make sound only after the player's first gesture:
    // this click is it.
    if (!game || ended) return;
    const Ctx = window.AudioContext || window.webkitAudioContext;
    if (Ctx) {
      try {
        // At the music's own rate, so the themes play sample for sample, and
        // in buffers of 2048 frames as the desktop's sound device: a sound
        // starts as soon after its click as there, and the audio thread wakes
        // half as often as with the browser's "playback" buffers.
        audio = new Ctx({ sampleRate: 44100, latencyHint: 2048 / 44100 });
        audio.resume();
      } catch (e) {
        audio = null;
      }
    }
    document.getElementById('veil').hidden = true;
    performance.mark('rv-start');
    game._rv_start();
  }

  window.addEventListener('resize', () => {
    for (const win of windows.values()) if (win.shown) place(win);
  });

  function boot() {
    document.getElementById('veil-start').addEventListener('click', begin);
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
      fatal('This browser cannot run WebAssembly, which the game needs. ' +
            'Any current version of Firefox, Chromium, Chrome, Edge or Safari will do.');
      return;
    }
    window.Module = {
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      onAbort: (what) => fatal(`The game stopped: ${what}. Reload the page to try again.`),
      // The game's code is fetched here, so that a missing or damaged file is
      // named in the page instead of failing somewhere inside the loader.
      instantiateWasm(imports, receive) {
        const url = 'rocco-velvet.wasm';
        fetch(url)
          .then((r) => {
            if (!r.ok) throw new Error(`${url}: ${r.status} ${r.statusText}`.trim());
            // Compiled while it loads where the host says what it is.
            if ((r.headers.get('Content-Type') || '').startsWith('application/wasm')) {
              return WebAssembly.instantiateStreaming(r, imports);
            }
            return r.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
          })
          .then((result) => receive(result.instance, result.module))
          .catch((e) => {
            missing(url, e && e.message);
            fatal(`The game could not be loaded: ${url} is missing or damaged on this site.`);
          });
        return {};
      },
    };
    const script = document.createElement('script');
    script.src = 'rocco-velvet.js';
    script.addEventListener('error', () => {
      missing('rocco-velvet.js', 'not found');
      fatal('The game could not be loaded: rocco-velvet.js is missing from this site.');
    });
    document.body.appendChild(script);
  }

  boot();
  return { ready, sync, showWindow, closeWindow, play, end, messageBox, askText, readSlot, writeSlot, localTime,
           // Read access for the browser tests.
           boxesOpen: () => boxesOpen, audioState: () => (audio ? audio.state : 'none'),
           playing: () => (current ? { url: current.url, looped: current.looped } : null) };
})();
