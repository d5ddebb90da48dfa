package viewer;

import java.applet.Applet;
import java.awt.BorderLayout;
import java.awt.Dimension;
import java.awt.EventQueue;
import java.awt.Frame;
import java.awt.Label;
import java.awt.Point;
import java.awt.Rectangle;
import java.awt.Robot;
import java.awt.Toolkit;
import java.awt.event.InputEvent;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.awt.image.BufferedImage;
import java.io.File;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.List;

import javax.imageio.ImageIO;

// Shows an applet in a window of its own, as a browser of the applet era
// did. Either a page:
//     appletviewer page.html
// whose first applet tag gives the class, code base, size and parameters;
// or the tag's content on the command line, run in the folder of the classes:
//     appletviewer /a width=W height=H name=value ... Package.Class
// The page's folder, the code base and CLASSPATH are where classes are found.
//
// MORVANE_VIEWER_RECORD names a file that receives what the applet asks of
// the viewer; MORVANE_VIEWER_SCRIPT a file of commands run once the applet
// has started ("wait ms", "call Method [number]", "click x y",
// "capture file.png", "quit"), for driving the viewer from outside.
@SuppressWarnings({"deprecation", "removal"})
public final class AppletViewer
{
	private final Frame frame;
	private final AppletHost host;
	private final Applet applet;

	private AppletViewer(AppletTag tag) throws Exception
	{
		Label status = new Label(" ");
		host = new AppletHost(tag, status);
		List<URL> path = new ArrayList<URL>();
		path.add(tag.codeBase);
		for (String jar : tag.archive.split(","))
			if (!jar.trim().isEmpty())
				path.add(new URL(tag.codeBase, jar.trim()));
		String classPath = System.getenv("CLASSPATH");
		if (classPath != null)
			for (String entry : classPath.split(File.pathSeparator))
				if (!entry.isEmpty())
					path.add(AppletTag.folderUrl(new File(entry).toURI().toURL()));
		ClassLoader loader = new URLClassLoader(path.toArray(new URL[0]), AppletViewer.class.getClassLoader());
		Class<?> c = Class.forName(tag.code, true, loader);
		applet = (Applet)c.getDeclaredConstructor().newInstance();
		host.applet = applet;
		applet.setStub(host);
		frame = new Frame("Applet Viewer: " + tag.code);
		frame.setLayout(new BorderLayout());
		applet.setPreferredSize(new Dimension(tag.width, tag.height));
		applet.setSize(tag.width, tag.height);
		frame.add(applet, BorderLayout.CENTER);
		frame.add(status, BorderLayout.SOUTH);
		frame.addWindowListener(new WindowAdapter()
		{
			public void windowClosing(WindowEvent e)
			{
				quit(0);
			}
		});
		frame.pack();
		frame.setLocation(0, 0);
		frame.setVisible(true);
	}

	// As in a browser, the applet starts outside the event thread, so that
	// waiting for its images does not stop the window from painting.
	void start(AppletTag tag)
	{
		applet.init();
		host.active = true;
		applet.start();
		applet.validate();
		CallLog.record("started " + tag.code + " " + tag.width + "x" + tag.height + " pid " + ProcessHandle.current().pid());
	}

	void quit(int code)
	{
		host.active = false;
		try
		{
			applet.stop();
			applet.destroy();
		}
		finally
		{
			CallLog.record("quit");
			frame.dispose();
			System.exit(code);
		}
	}

	// One command of a driving script.
	void perform(String line, Robot robot) throws Exception
	{
		String[] w = line.trim().split("\\s+");
		if (w.length == 0 || w[0].isEmpty() || w[0].startsWith("#"))
			return;
		CallLog.record("script " + line.trim());
		switch (w[0])
		{
		case "wait":
			Thread.sleep(Long.parseLong(w[1]));
			break;
		case "call":
			if (w.length > 2)
			{
				Method m = applet.getClass().getMethod(w[1], int.class);
				m.invoke(applet, Integer.parseInt(w[2]));
			}
			else
				applet.getClass().getMethod(w[1]).invoke(applet);
			break;
		case "click":
		{
			Point p = applet.getLocationOnScreen();
			robot.mouseMove(p.x + Integer.parseInt(w[1]), p.y + Integer.parseInt(w[2]));
			robot.delay(50);
			robot.mousePress(InputEvent.BUTTON1_DOWN_MASK);
			robot.delay(50);
			robot.mouseRelease(InputEvent.BUTTON1_DOWN_MASK);
			break;
		}
		case "capture":
		{
			// What the screen shows, once the pending paints are done.
			EventQueue.invokeAndWait(new Runnable()
			{
				public void run()
				{
				}
			});
			Toolkit.getDefaultToolkit().sync();
			Point p = applet.getLocationOnScreen();
			BufferedImage shot = robot.createScreenCapture(new Rectangle(p, applet.getSize()));
			ImageIO.write(shot, "png", new File(w[1]));
			break;
		}
		case "quit":
			quit(0);
			break;
		default:
			CallLog.record("unknown command " + w[0]);
			break;
		}
	}

	void runScript(final String path)
	{
		Thread t = new Thread(new Runnable()
		{
			public void run()
			{
				try
				{
					Robot robot = new Robot();
					robot.setAutoWaitForIdle(false);
					for (String line : Files.readAllLines(new File(path).toPath(), StandardCharsets.UTF_8))
						perform(line, robot);
				}
				catch (Exception e)
				{
					CallLog.record("script failed " + e);
					quit(3);
				}
			}
		}, "viewer script");
		t.setDaemon(true);
		t.start();
	}

	static AppletTag tagFor(String[] args) throws Exception
	{
		if (args.length > 0 && (args[0].equals("/a") || args[0].equals("-a")))
			return AppletTag.fromWords(args, 1, AppletTag.folderUrl(new File(".").getCanonicalFile().toURI().toURL()));
		if (args.length != 1)
			throw new IllegalArgumentException("usage: appletviewer page.html | /a width=W height=H [name=value...] Class");
		String where = args[0];
		URL page = where.matches("^[A-Za-z][A-Za-z0-9+.-]+:.*") && !new File(where).exists() ? new URL(where)
			: new File(where).getCanonicalFile().toURI().toURL();
		byte[] bytes;
		try (java.io.InputStream in = page.openStream())
		{
			bytes = in.readAllBytes();
		}
		return AppletTag.fromPage(new String(bytes, StandardCharsets.UTF_8), page);
	}

	public static void main(String[] args)
	{
		CallLog.open(System.getenv("MORVANE_VIEWER_RECORD"));
		try
		{
			final AppletTag tag = tagFor(args);
			final AppletViewer[] viewer = new AppletViewer[1];
			EventQueue.invokeAndWait(new Runnable()
			{
				public void run()
				{
					try
					{
						viewer[0] = new AppletViewer(tag);
					}
					catch (Exception e)
					{
						throw new RuntimeException(e);
					}
				}
			});
			viewer[0].start(tag);
			String script = System.getenv("MORVANE_VIEWER_SCRIPT");
			if (script != null && !script.isEmpty())
				viewer[0].runScript(script);
		}
		catch (Throwable e)
		{
			Throwable cause = e;
			while (cause.getCause() != null)
				cause = cause.getCause();
			CallLog.record("failed " + cause);
			System.err.println("appletviewer: " + cause);
			System.exit(2);
		}
	}
}
